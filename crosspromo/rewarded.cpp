/*
 * Launches a rewarded web view through a static native call and turns its end into events. Show
 * passes the creative along with a listener, and both hide paths meet in
 * HideWithResultFromPlatform, which records the outcome before raising anything.
 */
#include "crosspromo/rewarded.h"

#include "crosspromo/communication.h"
#include "engine/native/native_object.h"
#include "engine/native/native_proxy.h"
#include "framework/logger/log.h"

namespace Quorvex::CrossPromo {

Rewarded::Rewarded(std::string identifier, std::string localHostAssetUrl, std::string localContentAssetUrl,
                   DisplayedAdInfo info)
    : WebViewAd(AdUnit::Rewarded, std::move(identifier), std::move(localHostAssetUrl),
                std::move(localContentAssetUrl), std::move(info)) {}

void Rewarded::Show() {
  if (!CheckUsable()) return;
  const std::string content = DisplayContent();
  Log::Info("[CP] Show rewarded with id " + identifier + ".\nHost asset " + localHostAssetUrl +
            "\nContents:" + content);
  // A std::exception from the native call stops here: it is logged and reported through ShowFailed
  // instead of reaching the caller.
  try {
    engine::NativeClass("com.talvex.crosspromotion.WebViewRewarded")
        .CallStatic("ShowRewarded", identifier, localHostAssetUrl, content, RewardedAndroidListner::Create());
  } catch (const std::exception& e) {
    Log::Error(std::string("[CP] The rewarded web view failed: ") + e.what());
    ShowFailed.Raise();
  }
}

void Rewarded::Hide() { HideWithResult(false); }

void Rewarded::HideWithResult(bool grantReward) {
  if (!CheckUsable()) return;
  HideWithResultFromPlatform(grantReward);
}

void Rewarded::HideWithResultFromPlatform(bool grantReward) {
  // State first, events second: a handler reading GrantReward during HiddenWithResult already sees
  // the new value.
  isDestroyed = true;
  grantReward_ = grantReward;
  HiddenWithResult.Raise(grantReward);
  Hidden.Raise();
}

// Raises neither HiddenWithResult nor Hidden.
void Rewarded::Destroy() {
  if (!CheckUsable()) return;
  isDestroyed = true;
}

}  // namespace Quorvex::CrossPromo
