#pragma once

#include "crosspromo/web_view_ad.h"

namespace Quorvex::CrossPromo {

// A banner across the bottom of the screen, shown by "com.talvex.crosspromotion.WebViewBanner".
class Banner : public WebViewAd {
 public:
  Banner(std::string identifier, std::string localHostAssetUrl, std::string localContentAssetUrl,
         DisplayedAdInfo info);

  // Asks the web view to show it; the result comes back through "core_CrossPromo_banners".
  void Show() override;
  // Hides the web view and raises Hidden.
  void Hide() override;
  // Marks it destroyed and unloads the web view.
  void Destroy() override;
};

}  // namespace Quorvex::CrossPromo
