#pragma once

#include "crosspromo/web_view_ad.h"

namespace Quorvex::CrossPromo {

// A full-screen ad with a reward, shown by "com.talvex.crosspromotion.WebViewRewarded"; its events
// come back through a RewardedAndroidListner.
class Rewarded : public WebViewAd {
 public:
  Rewarded(std::string identifier, std::string localHostAssetUrl, std::string localContentAssetUrl,
           DisplayedAdInfo info);

  // Raised when it hides, with whether the reward is granted (before Hidden).
  engine::Event<bool> HiddenWithResult;

  void Show() override;
  // HideWithResult(false).
  void Hide() override;
  // Marks it destroyed, keeps the result, raises HiddenWithResult(grantReward) then Hidden.
  void HideWithResult(bool grantReward);
  void Destroy() override;
  // The platform hid it, with the reward flag: as HideWithResult, also when already destroyed.
  void HideWithResultFromPlatform(bool grantReward);
  bool GrantReward() const { return grantReward_; }

 private:
  bool grantReward_ = false;
};

}  // namespace Quorvex::CrossPromo
