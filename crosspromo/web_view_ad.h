#pragma once

#include <memory>
#include <string>

#include "crosspromo/ad_unit.h"
#include "crosspromo/displayed_ad_info.h"
#include "crosspromo/i_ad.h"
#include "engine/task/task.h"

namespace Quorvex::CrossPromo {

// What the banner, the interstitial and the rewarded ad share: shown by the platform's web views
// with a host page and the creative file, one impression per ad object.
class WebViewAd : public IAd, public std::enable_shared_from_this<WebViewAd> {
 public:
  WebViewAd(AdUnit unit, std::string identifier, std::string localHostAssetUrl,
            std::string localContentAssetUrl, DisplayedAdInfo info);

  const std::string identifier;
  const std::string localHostAssetUrl;
  const std::string localContentAssetUrl;
  const DisplayedAdInfo currentlyDisplayedAdInfo;

  bool IsDestroyed() const override { return isDestroyed; }
  bool ImpressionTracked() const { return impressionTracked; }
  AdUnit unit() const { return unit_; }

  // The platform's show result: the first success counts the impression, then Shown; a failure
  // raises ShowFailed.
  void OnShown(bool success);
  void Click() override;
  void Impress() override;
  // Marks the ad destroyed without telling the platform (its hidden or override event did).
  void MarkDestroyed() { isDestroyed = true; }

 private:
  engine::Task<> RunClick(std::shared_ptr<WebViewAd> self);

 public:
  // The display content handed to the web view: {"$asset_path_0$": <local content file>}.
  std::string DisplayContent() const;

 protected:
  // False (and the error reported) when the ad is destroyed.
  bool CheckUsable() const;

  bool isDestroyed = false;
  bool impressionTracked = false;

 private:
  AdUnit unit_;
};

}  // namespace Quorvex::CrossPromo
