#pragma once
// The facade's reach into the SDK parts it starts but does not define: the attribution provider,
// the analytics tracker, the ad providers and the outside social and attribution SDKs. One place
// knows their classes, so the facade's start-up reads as a sequence of steps.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/event/event.h"
#include "sdk/mediation/ads_provider.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace Talvex::Zeph {

namespace detail {

// ---- attribution provider (child "AppsFlyerProvider") ----
// Adds the provider to `object`, sets its consent flag and starts it with the configuration's
// keys. Null when this build has none.
engine::Component* StartAttribution(engine::GameObject& object, bool hasGdprConsent, const std::string& appId,
                                    const std::string& devKey);
bool HasConversionData(engine::Component* attribution);
// The provider's ReceivedConversionData event (null without a provider).
engine::Event<>* ReceivedConversionData(engine::Component* attribution);

// ---- analytics tracker (child "AnalyticsTracker") ----
engine::Component* AddAnalyticsTracker(engine::GameObject& object);
// adType: 0 interstitial, 1 rewarded, 2 banner.
void TrackDisplay(engine::Component* tracker, int adType, const std::string& placement);
void TrackFill(engine::Component* tracker, int adType);
void TrackAdFail(engine::Component* tracker, int adType, const std::string& placement);
void TrackNoTablet(engine::Component* tracker);

// ---- ad providers ----
// A provider made for the SDK: a component on `object`, or a plain object the SDK owns (`owned`).
struct ProviderObject {
  IAdsProvider* provider = nullptr;
  engine::GameObject* object = nullptr;
  std::unique_ptr<IAdsProvider> owned;
};
// The mediation provider on a new child of `sdkObject` named after its type.
ProviderObject CreateMediationProvider(engine::GameObject& sdkObject);
// The alternative network's provider, its interstitial and video load delays set to `loadDelay`.
ProviderObject CreateAlternativeProvider(engine::GameObject& sdkObject, float loadDelay);

// ---- outside SDKs ----
bool HasSocialSdk();
bool SocialSdkIsInitialized();
void SocialSdkInit(const std::string& appId, std::function<void()> onInitComplete);
void SocialSdkSetDataProcessingOptions(const std::vector<std::string>& options);
void SocialSdkSetAdvertiserTrackingEnabled(bool enabled);
void AttributionSetAdditionalData(const std::map<std::string, std::string>& data);

}  // namespace detail
}  // namespace Talvex::Zeph
