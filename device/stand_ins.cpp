#include "device/detail/stand_ins.h"

#include "device/device.h"
#include "engine/core/log.h"
#include "engine/native/native_proxy.h"

namespace device::detail {

void RegisterStandIns(engine::NativeBridge& bridge, const std::shared_ptr<Device>& device) {
  RegisterAnalytics(bridge, device);
  RegisterCrashReports(bridge);
  RegisterRemoteConfig(bridge, device);
  RegisterAdvertisements(bridge, device);
  RegisterLocale(bridge, device);
  RegisterDeviceUtilities(bridge, device);
  RegisterActivity(bridge, device);
  RegisterPrivacyPopup(bridge, device);
  RegisterWebViews(bridge, device);
}

void AnswerListener(Device& device, double delaySeconds, engine::NativeValue::Proxy listener,
                    std::string method, engine::NativeArgs args, const std::string& caller) {
  if (!listener) {
    engine::Debug::LogWarning(caller + ": no listener was set, so its answer " + method + " goes nowhere");
    return;
  }
  // The listener, method name and arguments move into the callback, which owns them until the
  // delay has passed, long after the caller's own copies may be gone.
  device.Answer(delaySeconds, [listener = std::move(listener), method = std::move(method),
                               args = std::move(args)] { listener->Invoke(method, args); });
}

}  // namespace device::detail
