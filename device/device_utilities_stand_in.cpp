// "com.quorvex.nativeutilities.DeviceUtilities": the framework's device-utility object. Its shared
// instance ("getInstance") answers "getISOCountry" (country_iso3) and "IsHmsOnly"
// (store_services_only).

#include "device/detail/stand_ins.h"
#include "device/device.h"
#include "engine/native/native_bridge.h"
#include "engine/native/native_instance.h"

namespace device::detail {

// Copies both settings into the method closures at registration, so the methods keep neither the
// device nor its configuration alive, and a change to the configuration afterwards would not reach
// them.
void RegisterDeviceUtilities(engine::NativeBridge& bridge, const std::shared_ptr<Device>& device) {
  constexpr const char* kClass = "com.quorvex.nativeutilities.DeviceUtilities";
  const DeviceConfig& config = device->config();
  auto instance = std::make_shared<engine::NativeInstance>(kClass);
  instance->AddMethod("getISOCountry", [country = config.countryIso3](const engine::NativeArgs& args) {
    args.ExpectCount(0);
    return engine::NativeValue(country);
  });
  instance->AddMethod("IsHmsOnly", [only = config.storeServicesOnly](const engine::NativeArgs& args) {
    args.ExpectCount(0);
    return engine::NativeValue(only);
  });
  // A second object under the same class name stands for the class itself. Its getInstance closure
  // shares ownership of the instance, so callers get the same object each time.
  auto cls = std::make_shared<engine::NativeInstance>(kClass);
  cls->AddMethod("getInstance", [instance](const engine::NativeArgs& args) {
    args.ExpectCount(0);
    return engine::NativeValue(instance);
  });
  bridge.RegisterClass(cls);
}

}  // namespace device::detail
