/*
 * Connects the ad mechanisms to ZephSDK and the framework's services through one environment held
 * in a function-local static. Default() fills it with forwarding lambdas, Current() hands out the
 * mutable slot, and a StaticReset callback assigns the defaults again. Services are looked up at
 * each call, so the environment can be built before they are registered.
 */
#include "sdk/mechanisms/mechanism_environment.h"

#include <utility>
#include <vector>

#include "crosspromo/cross_promo_service.h"
#include "engine/core/static_reset.h"
#include "framework/bridges/firebase_remote_config_service.h"
#include "framework/core/core.h"
#include "sdk/zeph_sdk.h"

namespace Talvex::Zeph {

namespace {

MechanismEnvironment& Slot() {
  static MechanismEnvironment environment = MechanismEnvironment::Default();
  return environment;
}

}  // namespace

// Assigns the whole object, so a member that a test replaced is dropped along with what its lambda
// captured.
static engine::StaticReset resetEnvironment([] { Slot() = MechanismEnvironment::Default(); });

MechanismEnvironment& MechanismEnvironment::Current() { return Slot(); }

MechanismEnvironment MechanismEnvironment::Default() {
  MechanismEnvironment e;
  e.GetParameter = [](const std::string& key) { return ZephSDK::GetParameter(key); };
  e.GetRemoteParameter = [](const std::string& key) { return ZephSDK::GetRemoteParameter(key); };
  e.ShowBanner = [] { ZephSDK::ShowBanner(); };
  e.HideBanner = [] { ZephSDK::HideBanner(); };
  e.InitializationComplete = [] { return ZephSDK::InitializationComplete(); };
  e.GetCrossPromoAd = [](Quorvex::CrossPromo::AdUnit unit) -> std::shared_ptr<Quorvex::CrossPromo::IAd> {
    auto service = Quorvex::Core::GetService<Quorvex::CrossPromo::CrossPromoService>();
    if (!service || !service->IsInitialized()) return nullptr;
    return service->GetAd(unit);
  };
  e.SubscribeFullscreenAdEnd = [](std::function<void()> fn) {
    engine::Event<>* ends[] = {&ZephSDK::InterstitialCloseEvent, &ZephSDK::InterstitialFailEvent,
                               &ZephSDK::VideoCancelEvent, &ZephSDK::VideoFailEvent,
                               &ZephSDK::VideoSuccessEvent};
    std::vector<std::pair<engine::Event<>*, engine::Event<>::Subscription>> subscriptions;
    // Every event gets its own copy of fn, and its pointer is kept beside the subscription because
    // Unsubscribe has to go to the same event.
    for (engine::Event<>* end : ends) subscriptions.emplace_back(end, end->Subscribe(fn));
    // The list is captured by value since the local vector is gone when the remover runs.
    return std::function<void()>([subscriptions] {
      for (auto& [event, subscription] : subscriptions) event->Unsubscribe(subscription);
    });
  };
  e.RemoteConfigService = [] {
    return Quorvex::Core::GetService<Quorvex::Firebase::IFirebaseRemoteConfigService>();
  };
  return e;
}

}  // namespace Talvex::Zeph
