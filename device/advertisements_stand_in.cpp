// "com.quorvex.advertisements.NativeAdvertisements": the advertising identifier. Each
// "determineAdvertisingInfo" answers onAdvertisingIdentifierStatusReceived(adId, errorMessage,
// isLimitTrackingEnabled) after answer_seconds to the listener set at the time of the call, so
// overlapping lookups each get their answer. The identifier is advertising_id, else one made at
// random on first use and kept in the device state; with limit_ad_tracking it is all zeros, as
// the platform reports it then; a device with only the Huawei store's services has none and says
// why in the error message.

#include <mutex>

#include "device/detail/stand_ins.h"
#include "device/device.h"
#include "engine/native/native_bridge.h"
#include "engine/native/native_instance.h"
#include "engine/random/random.h"

namespace device::detail {

namespace {
constexpr const char* kClass = "com.quorvex.advertisements.NativeAdvertisements";
constexpr const char* kZeros = "00000000-0000-0000-0000-000000000000";
}  // namespace

void RegisterAdvertisements(engine::NativeBridge& bridge, const std::shared_ptr<Device>& device) {
  struct Listener {
    std::mutex mutex;
    engine::NativeValue::Proxy proxy;
  };
  auto listener = std::make_shared<Listener>();
  std::weak_ptr<Device> weak = device;

  auto instance = std::make_shared<engine::NativeInstance>(kClass);
  instance->AddMethod("setEngineProxyListener", [listener](const engine::NativeArgs& args) {
    args.ExpectCount(1);
    std::lock_guard lock(listener->mutex);
    listener->proxy = args.Proxy(0);
    return engine::NativeValue();
  });
  instance->AddMethod("determineAdvertisingInfo", [listener, weak](const engine::NativeArgs& args) {
    args.ExpectCount(0);
    auto d = weak.lock();
    if (!d) return engine::NativeValue();
    const DeviceConfig& config = d->config();
    std::string id, error;
    bool limited = config.limitAdTracking;
    if (config.storeServicesOnly) {
      error = "The advertising identifier is not available: this device has no Google Play services";
      limited = false;
    } else if (limited) {
      id = kZeros;
    } else if (config.advertisingId) {
      id = *config.advertisingId;
    } else {
      // Made on the main thread, at the call, so the draw's place in the stream is fixed.
      id = d->state().GetOrMake("advertising_id", engine::PublisherRandom::Uuid);
    }
    engine::NativeValue::Proxy target;
    {
      std::lock_guard lock(listener->mutex);
      target = listener->proxy;
    }
    AnswerListener(*d, config.answerSeconds, target, "onAdvertisingIdentifierStatusReceived",
                   engine::NativeArgs({id, error, limited}),
                   std::string(kClass) + ".determineAdvertisingInfo");
    return engine::NativeValue();
  });

  auto cls = std::make_shared<engine::NativeInstance>(kClass);
  cls->AddMethod("getInstance", [instance](const engine::NativeArgs& args) {
    args.ExpectCount(0);
    return engine::NativeValue(instance);
  });
  bridge.RegisterClass(cls);
}

}  // namespace device::detail
