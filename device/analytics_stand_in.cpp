// "com.talvex.sdk.firebase.core.Analytics": the device-side analytics client. Events, user
// properties, the user id and the consent are taken (and seen in the call log); the app instance
// identifier is kept in the device state and answered to the listener of the time of the call.

#include <mutex>

#include "device/detail/stand_ins.h"
#include "device/device.h"
#include "engine/native/native_bridge.h"
#include "engine/native/native_instance.h"
#include "engine/random/random.h"

namespace device::detail {

namespace {
constexpr const char* kClass = "com.talvex.sdk.firebase.core.Analytics";

engine::NativeValue Nothing(const engine::NativeArgs&) { return {}; }
}  // namespace

// Builds two objects with the same class name. The instance has the listener and identifier
// methods; the other has the static ones and is the one registered, so the program reaches the
// instance through getInstance.
void RegisterAnalytics(engine::NativeBridge& bridge, const std::shared_ptr<Device>& device) {
  // Shared by both instance methods, which keep it alive; the mutex guards the proxy when they are
  // called from different threads.
  struct Listener {
    std::mutex mutex;
    engine::NativeValue::Proxy proxy;
  };
  auto listener = std::make_shared<Listener>();

  auto instance = std::make_shared<engine::NativeInstance>(kClass);
  instance->AddMethod("setEngineProxyListener", [listener](const engine::NativeArgs& args) {
    args.ExpectCount(1);
    std::lock_guard lock(listener->mutex);
    listener->proxy = args.Proxy(0);
    return engine::NativeValue();
  });
  // Held weakly so the registered methods do not keep the device alive. Once it is gone, a lookup
  // returns an empty value and schedules no answer.
  std::weak_ptr<Device> weak = device;
  instance->AddMethod("getAppInstanceId", [listener, weak](const engine::NativeArgs& args) {
    args.ExpectCount(0);
    auto d = weak.lock();
    if (!d) return engine::NativeValue();
    std::string id = d->state().GetOrMake("app_instance_id", [] { return engine::PublisherRandom::Hex(32); });
    engine::NativeValue::Proxy target;
    {
      // The proxy is copied under the lock, which is released before the answer is scheduled. A
      // listener set during the delay does not redirect this answer.
      std::lock_guard lock(listener->mutex);
      target = listener->proxy;
    }
    AnswerListener(*d, d->config().answerSeconds, target, "AppInstanceIdReceived", engine::NativeArgs({id}),
                   std::string(kClass) + ".getAppInstanceId");
    return engine::NativeValue();
  });

  auto cls = std::make_shared<engine::NativeInstance>(kClass);
  cls->AddMethod("getInstance", [instance](const engine::NativeArgs& args) {
    args.ExpectCount(0);
    return engine::NativeValue(instance);
  });
  cls->AddMethod("logEvent", [](const engine::NativeArgs& args) {
    args.ExpectCount(1, 2);
    // The value is dropped: reading it only checks the argument's kind. The bundle is read only
    // when a second argument was given.
    args.String(0);
    if (args.size() == 2) args.Bundle(1);
    return engine::NativeValue();
  });
  cls->AddMethod("setConsent", [](const engine::NativeArgs& args) {
    args.ExpectCount(1);
    args.Bool(0);
    return engine::NativeValue();
  });
  cls->AddMethod("setUserId", [](const engine::NativeArgs& args) {
    args.ExpectCount(1);
    args.String(0);
    return Nothing(args);
  });
  cls->AddMethod("setUserProperty", [](const engine::NativeArgs& args) {
    args.ExpectCount(2);
    args.String(0);
    args.String(1);
    return Nothing(args);
  });
  bridge.RegisterClass(cls);
}

}  // namespace device::detail
