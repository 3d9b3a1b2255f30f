// The four unit controllers: how each builds its ads, and the platform events of the banner,
// interstitial and rewarded web views, routed to the controller that registered itself.

#include "crosspromo/controllers.h"

#include <cmath>

#include "crosspromo/communication.h"
#include "engine/core/static_reset.h"
#include "framework/bridges/native_proxy_utility.h"
#include "framework/logger/log.h"

namespace Quorvex::CrossPromo {

namespace {

// Turns ad data into ad objects and feeds web view events back into them. Banner, interstitial and
// rewarded ads are stored in their controller's map under a new identifier; embedded squares are
// not. A platform event enters through a static handler, goes to the controller registered in the
// pointer for its unit, and OnEvent finds the ad there by id. Initialize sets that pointer and
// Deinitialize clears it, so events outside that span are logged and dropped. The pointers own
// nothing.
BannerController* bannerInstance = nullptr;
InterstitialController* interstitialInstance = nullptr;
RewardedController* rewardedInstance = nullptr;
// Zero width and height mean no size has been set; supportedBannerSize turns that into the default
// when it is read.
BannerSize bannerSize;
// The lambda puts all the mutable state of this namespace back to its starting values, so a new
// static added here belongs in it too.
engine::StaticReset resetControllers([] {
  bannerInstance = nullptr;
  interstitialInstance = nullptr;
  rewardedInstance = nullptr;
  bannerSize = {};
});

// The platform's "true"/"false" (any case); anything else is false.
bool ParseBool(const std::string& text) {
  std::string lower;
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold. Nothing is trimmed: "TRUE" gives true, while "1" or " true" gives false.
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "true";
}

void Unrecognized(const char* unit, const std::string& adId, const std::string& eventId,
                  const std::string& data) {
  Log::Error("[CP] Unrecognized ad event " + eventId + " for " + unit + " with id " + adId +
             " and data: " + data);
}

// The warning for an event of an ad the controller no longer has.
void WarnForgotten(const char* unit, const std::string& eventId) {
  // The wording differs from the event id: "shown" becomes "an 'executed' event", "click" becomes
  // "a 'clicked' event", and the remaining id OnEvent lets through, "hidden", becomes "a 'hidden'
  // event".
  const char* what = eventId == "shown" ? "executed" : eventId == "click" ? "clicked" : "hidden";
  const char* article = eventId == "shown" ? "an" : "a";
  Log::Warning(std::string("Received ") + article + " '" + what + "' event for " + unit +
               " which is no longer available.");
}

}  // namespace

// ---- embedded square ------------------------------------------------------------------------

std::shared_ptr<IAd> EmbeddedSquareController::CreateAd(const std::string& placement, const AdData& element) {
  return std::make_shared<EmbeddedSquare>(element.localContentAssetUrl, true,
                                          DisplayedAdInfo::From(placement, element));
}

// ---- banner ---------------------------------------------------------------------------------

BannerSize BannerController::supportedBannerSize() {
  // The length of (width, height) is tested, so one usable dimension is enough to count as set:
  // (0, 0) yields 320 by 50, but (300, 0) is returned unchanged.
  if (std::hypot(bannerSize.width, bannerSize.height) < 1e-5f) return {320, 50};
  return bannerSize;
}

void BannerController::SetSupportedBannerSize(BannerSize size) { bannerSize = size; }

void BannerController::Initialize() {
  // Registration comes before the communication object is created, so an event arriving through
  // that object already finds its controller.
  bannerInstance = this;
  // Writes the resolved size back: an unset size becomes a stored 320 by 50, and one set before
  // start-up is kept.
  SetSupportedBannerSize(supportedBannerSize());
  Native::NativeProxyUtility::GetOrCreate<BannerCommunication>(kCommunicationObject);
}

void BannerController::Deinitialize() {
  // Clears the pointer only if it still refers to this controller; if another one has registered
  // since, that one goes on receiving events.
  if (bannerInstance == this) bannerInstance = nullptr;
  Native::NativeProxyUtility::Remove(kCommunicationObject);
}

std::shared_ptr<IAd> BannerController::CreateAd(const std::string& placement, const AdData& element) {
  auto banner =
      std::make_shared<Banner>(NewAdIdentifier(), element.localHostAssetUrl, element.localContentAssetUrl,
                               DisplayedAdInfo::From(placement, element));
  // The identifier is the key that platform events carry back, so the banner has to be in the map
  // under it before any event can reach it. The map shares ownership with the caller.
  banners[banner->identifier] = banner;
  return banner;
}

void BannerController::OnAndroidAdEventReceived(const std::string& adId, const std::string& eventId,
                                                const std::string& data) {
  HandleAdEvent(adId, eventId, data);
}

void BannerController::HandleAdEvent(const std::string& adId, const std::string& eventId,
                                     const std::string& data) {
  if (!bannerInstance) {
    Log::Error("[CP] Banner event received, but the controller is not set!");
    return;
  }
  bannerInstance->OnEvent(adId, eventId, data);
}

// Event names are checked before the id is looked up, so an unknown name is an error even for an
// unknown ad. The last branch relies on this check and takes whatever remains as "shown"; a new
// event therefore needs both an entry in the check and its own branch before that one.
void BannerController::OnEvent(const std::string& adId, const std::string& eventId, const std::string& data) {
  if (eventId != "click" && eventId != "hidden" && eventId != "override" && eventId != "unloaded" &&
      eventId != "shown") {
    Unrecognized("banner", adId, eventId, data);
    return;
  }
  auto found = banners.find(adId);
  // Unlike the other two units, an event for an unknown banner is dropped without a warning.
  if (found == banners.end()) return;
  // This extra reference keeps the banner alive through the call below, even if that call leads to
  // its removal from the map.
  std::shared_ptr<Banner> banner = found->second;
  if (eventId == "click") {
    banner->Click();
  } else if (eventId == "hidden") {
    // Being hidden does not end a banner's registration, so later events for the same id still
    // find it.
    Log::Info("[CP] Banner hidden.");
  } else if (eventId == "override") {
    Log::Warning("[CP] You've shown another banner w/o properly destroying previous banner.");
    // The banner is marked but stays in the map; it is the separate "unloaded" event that removes
    // it.
    banner->MarkDestroyed();
  } else if (eventId == "unloaded") {
    banners.erase(found);
  } else {
    banner->OnShown(ParseBool(data));
  }
}

// ---- interstitial ---------------------------------------------------------------------------

void InterstitialController::Initialize() {
  interstitialInstance = this;
  Native::NativeProxyUtility::GetOrCreate<InterstitialCommunication>(kCommunicationObject);
}

void InterstitialController::Deinitialize() {
  if (interstitialInstance == this) interstitialInstance = nullptr;
  Native::NativeProxyUtility::Remove(kCommunicationObject);
}

std::shared_ptr<IAd> InterstitialController::CreateAd(const std::string& placement, const AdData& element) {
  auto ad =
      std::make_shared<Interstitial>(NewAdIdentifier(), element.localHostAssetUrl,
                                     element.localContentAssetUrl, DisplayedAdInfo::From(placement, element));
  // The entry keeps the ad reachable, and alive, after the caller drops it; OnEvent takes it out
  // on "hidden".
  activeAds[ad->identifier] = ad;
  return ad;
}

void InterstitialController::OnAndroidAdEventReceived(const std::string& adId, const std::string& eventId,
                                                      const std::string& data) {
  HandleAdEvent(adId, eventId, data);
}

void InterstitialController::HandleAdEvent(const std::string& adId, const std::string& eventId,
                                           const std::string& data) {
  if (!interstitialInstance) {
    Log::Error("[CP] Interstitial event received, but the controller is not set!");
    return;
  }
  interstitialInstance->OnEvent(adId, eventId, data);
}

void InterstitialController::OnEvent(const std::string& adId, const std::string& eventId,
                                     const std::string& data) {
  if (eventId != "click" && eventId != "hidden" && eventId != "shown") {
    Unrecognized("interstitial", adId, eventId, data);
    return;
  }
  auto found = activeAds.find(adId);
  if (found == activeAds.end()) {
    // This is reached, for instance, when a "click" arrives after "hidden", since "hidden" has
    // already erased the entry.
    WarnForgotten("interstitial", eventId);
    return;
  }
  std::shared_ptr<Interstitial> ad = found->second;
  if (eventId == "click") {
    ad->Click();
  } else if (eventId == "hidden") {
    // The entry goes first, while the iterator is surely valid and before the ad runs its own hide
    // handling. The local reference keeps the ad alive for that call.
    activeAds.erase(found);
    ad->HideFromPlatform();
  } else {
    ad->OnShown(ParseBool(data));
  }
}

// ---- rewarded -------------------------------------------------------------------------------

void RewardedController::Initialize() { rewardedInstance = this; }

void RewardedController::Deinitialize() {
  // No communication object is removed here, because rewarded events come through a listener
  // instead.
  if (rewardedInstance == this) rewardedInstance = nullptr;
}

std::shared_ptr<IAd> RewardedController::CreateAd(const std::string& placement, const AdData& element) {
  auto ad =
      std::make_shared<Rewarded>(NewAdIdentifier(), element.localHostAssetUrl, element.localContentAssetUrl,
                                 DisplayedAdInfo::From(placement, element));
  activeAds[ad->identifier] = ad;
  return ad;
}

void RewardedController::OnAndroidAdEventReceived(const std::string& adId, const std::string& eventId,
                                                  const std::string& data) {
  HandleAdEvent(adId, eventId, data);
}

void RewardedController::HandleAdEvent(const std::string& adId, const std::string& eventId,
                                       const std::string& data) {
  if (!rewardedInstance) {
    Log::Error("[CP] Rewarded event received, but the controller is not set!");
    return;
  }
  rewardedInstance->OnEvent(adId, eventId, data);
}

void RewardedController::OnEvent(const std::string& adId, const std::string& eventId,
                                 const std::string& data) {
  if (eventId != "click" && eventId != "hidden" && eventId != "shown") {
    Unrecognized("rewarded", adId, eventId, data);
    return;
  }
  auto found = activeAds.find(adId);
  if (found == activeAds.end()) {
    WarnForgotten("rewarded", eventId);
    return;
  }
  std::shared_ptr<Rewarded> ad = found->second;
  if (eventId == "click") {
    ad->Click();
  } else if (eventId == "hidden") {
    activeAds.erase(found);
    // For this unit the data of "hidden" matters: it is parsed into the result passed to the ad,
    // so "true" in any case gives true and other text gives false.
    ad->HideWithResultFromPlatform(ParseBool(data));
  } else {
    ad->OnShown(ParseBool(data));
  }
}

}  // namespace Quorvex::CrossPromo
