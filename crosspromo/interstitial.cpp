/*
 * Shows a full-screen creative by passing its identifier, host page and content map to the
 * platform's web view class. Show ends with that call; Shown comes later, from a platform event
 * that carries the identifier. Hide and Destroy change only this object's state and make no
 * platform call.
 */
#include "crosspromo/interstitial.h"

#include "engine/native/native_object.h"
#include "framework/logger/log.h"

namespace Quorvex::CrossPromo {

Interstitial::Interstitial(std::string identifier, std::string localHostAssetUrl,
                           std::string localContentAssetUrl, DisplayedAdInfo info)
    : WebViewAd(AdUnit::Interstitial, std::move(identifier), std::move(localHostAssetUrl),
                std::move(localContentAssetUrl), std::move(info)) {}

void Interstitial::Show() {
  if (!CheckUsable()) return;
  const std::string content = DisplayContent();
  Log::Info("[CP] Show interstitial with id " + identifier + ".\nHost asset " + localHostAssetUrl +
            "\nContents:" + content);
  try {
    engine::NativeClass("com.talvex.crosspromotion.WebViewInterstitial")
        .CallStatic("ShowInterstitial", identifier, localHostAssetUrl, content);
  } catch (const std::exception& e) {
    Log::Error(std::string("[CP] The interstitial web view failed: ") + e.what());
    ShowFailed.Raise();
  }
}

void Interstitial::Hide() {
  if (!CheckUsable()) return;
  HideFromPlatform();
}

void Interstitial::HideFromPlatform() {
  // Subscribers run before the flag is set, so they still see an ad that is not destroyed.
  Hidden.Raise();
  isDestroyed = true;
}

void Interstitial::Destroy() {
  if (!CheckUsable()) return;
  isDestroyed = true;
}

}  // namespace Quorvex::CrossPromo
