/*
 * Wraps the concrete provider, tracker and outside SDK classes in free functions, so callers
 * handle only engine::Component pointers, plain integers and ProviderObject. Functions that take a
 * component cast it back to its real class and do nothing, or return false or null, when the cast
 * fails. The outside SDKs are looked up anew on each call, so one that is absent simply turns the
 * call into a no-op.
 */
#include "sdk/detail/sdk_parts.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "framework/bridges/attribution_sdk.h"
#include "framework/bridges/outside_sdks.h"
#include "framework/bridges/social_sdk.h"
#include "sdk/analytics/analytics_tracker.h"
#include "sdk/analytics/apps_flyer_provider.h"
#include "sdk/mediation/app_lovin_provider.h"
#include "sdk/mediation/huawei_ads_service.h"

namespace Talvex::Zeph::detail {

using Quorvex::Bridges::IAttributionSdk;
using Quorvex::Bridges::ISocialSdk;
using Quorvex::Bridges::OutsideSdks;

engine::Component* StartAttribution(engine::GameObject& object, bool hasGdprConsent, const std::string& appId,
                                    const std::string& devKey) {
  AppsFlyerProvider& provider = object.AddComponent<AppsFlyerProvider>();
  // Set before Initialize so that the provider already has the consent flag when it starts.
  provider.hasGdprConsent = hasGdprConsent;
  provider.Initialize(appId, devKey);
  return &provider;
}

bool HasConversionData(engine::Component* attribution) {
  // dynamic_cast gives null both for a null pointer and for a component of another class, so
  // either one reads as "no data".
  auto* provider = dynamic_cast<AppsFlyerProvider*>(attribution);
  return provider && provider->HasConversionData();
}

engine::Event<>* ReceivedConversionData(engine::Component* attribution) {
  auto* provider = dynamic_cast<AppsFlyerProvider*>(attribution);
  // The pointer refers to a member of the provider, so it must not be used after that component is
  // destroyed.
  return provider ? &provider->ReceivedConversionData : nullptr;
}

engine::Component* AddAnalyticsTracker(engine::GameObject& object) {
  return &object.AddComponent<AnalyticsTracker>();
}

namespace {
// The Track functions below all go through this cast; a null or foreign component makes them skip
// the call.
AnalyticsTracker* Tracker(engine::Component* component) { return dynamic_cast<AnalyticsTracker*>(component); }
}  // namespace

void TrackDisplay(engine::Component* tracker, int adType, const std::string& placement) {
  if (auto* t = Tracker(tracker)) t->TrackDisplay(static_cast<AdType>(adType), placement);
}
void TrackFill(engine::Component* tracker, int adType) {
  if (auto* t = Tracker(tracker)) t->TrackFill(static_cast<AdType>(adType));
}
void TrackAdFail(engine::Component* tracker, int adType, const std::string& placement) {
  if (auto* t = Tracker(tracker)) t->TrackAdFail(static_cast<AdType>(adType), placement);
}
void TrackNoTablet(engine::Component* tracker) {
  if (auto* t = Tracker(tracker)) t->TrackNoTablet();
}

// The scene object holds the provider here, so `owned` stays empty and `object` tells the caller
// which child carries it.
ProviderObject CreateMediationProvider(engine::GameObject& sdkObject) {
  engine::GameObject& object = sdkObject.scene().CreateGameObject("AppLovinProvider", &sdkObject.transform());
  ProviderObject made;
  made.provider = &object.AddComponent<AppLovinProvider>();
  made.object = &object;
  return made;
}

// Unlike the mediation provider, this one is no component: `object` stays null and the caller
// keeps the provider alive through `owned`. The scene object parameter is not used.
ProviderObject CreateAlternativeProvider(engine::GameObject&, float loadDelay) {
  auto service = std::make_unique<HuaweiAdsService>();
  service->interstitialLoadDelay = loadDelay;
  service->videoLoadDelay = loadDelay;
  ProviderObject made;
  // Taken before the move, because service.get() would be null afterwards. Moving a unique_ptr
  // does not move the object, so the pointer stays valid as long as `owned` lives.
  made.provider = service.get();
  made.owned = std::move(service);
  return made;
}

bool HasSocialSdk() { return OutsideSdks::Get<ISocialSdk>() != nullptr; }
bool SocialSdkIsInitialized() {
  auto social = OutsideSdks::Get<ISocialSdk>();
  return social && social->IsInitialized();
}
// Without a social SDK the callback is dropped and never runs, so nothing that must happen may
// depend on it alone.
void SocialSdkInit(const std::string& appId, std::function<void()> onInitComplete) {
  if (auto social = OutsideSdks::Get<ISocialSdk>()) social->Init(appId, std::move(onInitComplete));
}
void SocialSdkSetDataProcessingOptions(const std::vector<std::string>& options) {
  if (auto social = OutsideSdks::Get<ISocialSdk>()) social->SetDataProcessingOptions(options);
}
void SocialSdkSetAdvertiserTrackingEnabled(bool enabled) {
  if (auto social = OutsideSdks::Get<ISocialSdk>()) social->SetAdvertiserTrackingEnabled(enabled);
}
void AttributionSetAdditionalData(const std::map<std::string, std::string>& data) {
  if (auto attribution = OutsideSdks::Get<IAttributionSdk>()) attribution->SetAdditionalData(data);
}

}  // namespace Talvex::Zeph::detail
