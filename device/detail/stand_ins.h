#pragma once
// Registration of the stand-in native classes (one file each beside device.cpp).

#include <memory>
#include <string>

#include "engine/native/native_value.h"

namespace engine {
class NativeBridge;
}

namespace device {
class Device;
}

namespace device::detail {

void RegisterStandIns(engine::NativeBridge& bridge, const std::shared_ptr<Device>& device);

void RegisterAnalytics(engine::NativeBridge& bridge, const std::shared_ptr<Device>& device);
void RegisterCrashReports(engine::NativeBridge& bridge);
void RegisterRemoteConfig(engine::NativeBridge& bridge, const std::shared_ptr<Device>& device);
void RegisterAdvertisements(engine::NativeBridge& bridge, const std::shared_ptr<Device>& device);
void RegisterLocale(engine::NativeBridge& bridge, const std::shared_ptr<Device>& device);
void RegisterDeviceUtilities(engine::NativeBridge& bridge, const std::shared_ptr<Device>& device);
void RegisterActivity(engine::NativeBridge& bridge, const std::shared_ptr<Device>& device);
void RegisterPrivacyPopup(engine::NativeBridge& bridge, const std::shared_ptr<Device>& device);
void RegisterWebViews(engine::NativeBridge& bridge, const std::shared_ptr<Device>& device);

// Calls `method` on `listener` with `args` from the worker after delaySeconds. A null listener
// (none was set before the call) gets nothing, with a warning now.
void AnswerListener(Device& device, double delaySeconds, engine::NativeValue::Proxy listener,
                    std::string method, engine::NativeArgs args, const std::string& caller);

}  // namespace device::detail
