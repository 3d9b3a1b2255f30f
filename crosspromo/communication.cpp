/*
 * Carries ad events from the platform to the controllers as three strings: ad id, event id and
 * data. Banner and interstitial messages bring just the ad id, so the other two are fixed when
 * Awake registers each handler. Rewarded events come through a proxy that receives all three from
 * the platform.
 */
#include "crosspromo/communication.h"

#include "crosspromo/controllers.h"
#include "engine/core/log.h"
#include "engine/native/native_proxy.h"
#include "framework/logger/log.h"

namespace Quorvex::CrossPromo {

namespace {

using Forward = void (*)(const std::string&, const std::string&, const std::string&);

// A message handler: logs "[CP] Managed - <method> `<ad id>`" and forwards the event.
engine::NativeMessageReceiver::Handler Relay(std::string method, Forward forward, std::string eventId,
                                             std::string data) {
  // The handler runs long after Awake has returned, so it owns its strings instead of referring to
  // them.
  return [method = std::move(method), forward, eventId = std::move(eventId),
          data = std::move(data)](const std::string& adId) {
    Log::Info("[CP] Managed - " + method + " `" + adId + "`");
    forward(adId, eventId, data);
  };
}

}  // namespace

void BannerCommunication::Awake() {
  Forward f = &BannerController::OnAndroidAdEventReceived;
  RegisterMessageHandler("OnBannerShown", Relay("OnBannerShown", f, "shown", "true"));
  // Success and failure share the event id and differ in the data: a failure for ad "b1" is
  // forwarded as "b1", "shown", "false".
  RegisterMessageHandler("OnBannerFailedToShow", Relay("OnBannerFailedToShow", f, "shown", "false"));
  RegisterMessageHandler("OnBannerClicked", Relay("OnBannerClicked", f, "click", ""));
  // Handlers are registered by name, so the spelling must stay exactly what the sender uses.
  RegisterMessageHandler("OnBannerOverriden", Relay("OnBannerOverriden", f, "override", ""));
  RegisterMessageHandler("OnBannerUnloaded", Relay("OnBannerUnloaded", f, "unloaded", ""));
}

void InterstitialCommunication::Awake() {
  Forward f = &InterstitialController::OnAndroidAdEventReceived;
  RegisterMessageHandler("OnAdShown", Relay("OnAdShown", f, "shown", "true"));
  RegisterMessageHandler("OnAdFailedToShow", Relay("OnAdFailedToShow", f, "shown", "false"));
  RegisterMessageHandler("OnAdClicked", Relay("OnAdClicked", f, "click", ""));
  RegisterMessageHandler("OnAdHidden", Relay("OnAdHidden", f, "hidden", ""));
}

std::shared_ptr<engine::NativeProxy> RewardedAndroidListner::Create() {
  // Asks for delivery on the main thread, so the controller is not called on whichever thread the
  // platform raised the event.
  auto proxy = engine::NativeProxy::Create(kInterface, engine::NativeProxy::Delivery::MainThread);
  proxy->On("OnAdEventReceived", [](const engine::NativeArgs& args) {
    // Checked before the three arguments are read by position.
    args.ExpectCount(3);
    std::string adId = args.String(0), eventId = args.String(1), data = args.String(2);
    engine::Debug::Log("ENTER callback OnAndroidAdEventReceived: " + adId + " " + eventId + " " + data);
    RewardedController::HandleAdEvent(adId, eventId, data);
  });
  return proxy;
}

}  // namespace Quorvex::CrossPromo
