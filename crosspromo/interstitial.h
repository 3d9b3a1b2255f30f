#pragma once

#include "crosspromo/web_view_ad.h"

namespace Quorvex::CrossPromo {

// A full-screen ad shown by "com.talvex.crosspromotion.WebViewInterstitial"; its events come back
// through "core_CrossPromo_Interstitials".
class Interstitial : public WebViewAd {
 public:
  Interstitial(std::string identifier, std::string localHostAssetUrl, std::string localContentAssetUrl,
               DisplayedAdInfo info);

  void Show() override;
  // Raises Hidden and marks it destroyed.
  void Hide() override;
  void Destroy() override;
  // The platform hid it: Hidden, then destroyed (also when the game destroyed it first).
  void HideFromPlatform();
};

}  // namespace Quorvex::CrossPromo
