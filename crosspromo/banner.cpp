/*
 * Shows, hides and unloads a banner through static calls into the platform's web view class. Calls
 * go through one helper that turns an exception into a logged error and false. A successful call
 * means just that the request was handed over; the outcome arrives later as a message carrying the
 * ad's identifier.
 */
#include "crosspromo/banner.h"

#include "engine/native/native_object.h"
#include "framework/logger/log.h"

namespace Quorvex::CrossPromo {

namespace {
constexpr const char* kWebViewBanner = "com.talvex.crosspromotion.WebViewBanner";

// One call into the banner web view; a failing platform is logged and false.
template <class... A>
bool CallWebView(const char* method, A&&... args) {
  try {
    engine::NativeClass(kWebViewBanner).CallStatic(method, std::forward<A>(args)...);
    return true;
  } catch (const std::exception& e) {
    Log::Error(std::string("[CP] The banner web view failed: ") + e.what());
    return false;
  }
}
}  // namespace

Banner::Banner(std::string identifier, std::string localHostAssetUrl, std::string localContentAssetUrl,
               DisplayedAdInfo info)
    : WebViewAd(AdUnit::Banner, std::move(identifier), std::move(localHostAssetUrl),
                std::move(localContentAssetUrl), std::move(info)) {}

void Banner::Show() {
  if (!CheckUsable()) return;
  const std::string content = DisplayContent();
  Log::Info("[CP] Show banner with id " + identifier + ".\nHost asset " + localHostAssetUrl +
            "\nContents:" + content);
  // Covers a call that could not be made; a banner that fails to show later is reported by the web
  // view.
  if (!CallWebView("ShowBanner", identifier, localHostAssetUrl, content)) ShowFailed.Raise();
}

void Banner::Hide() {
  if (!CheckUsable()) return;
  Log::Info("[CP] Hide banner");
  CallWebView("HideBanner");
  // Raised whatever the call above returned, so it does not confirm that the web view is gone.
  Hidden.Raise();
}

void Banner::Destroy() {
  if (!CheckUsable()) return;
  // Set before the platform call, so the banner counts as destroyed even if unloading fails.
  isDestroyed = true;
  CallWebView("UnloadBanner");
}

}  // namespace Quorvex::CrossPromo
