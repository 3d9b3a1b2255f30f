// "com.talvex.sdk.firebaseremoteconfig.NativeFirebaseRemoteConfig": the remote-configuration
// client. "initialize" answers OnInitializeSucceeded after answer_seconds; "fetch" answers after
// remote_config.fetch_seconds with OnFetchFailed (remote_config.fail) or, having activated the
// configured values, OnFetchSucceeded; "getRemoteConfigs" lists the activated values (none before
// the first successful fetch) as entries with the text fields "key" and "value". Each answer goes
// to the listener set at the time of its call, and also, as a message of the same name, to the
// scene object named by "setMessageReceiver" (the SDK's own remote-configuration component).

#include <mutex>

#include "device/detail/stand_ins.h"
#include "device/device.h"
#include "engine/native/native_bridge.h"
#include "engine/native/native_instance.h"
#include "engine/native/native_message.h"
#include "engine/native/native_proxy.h"

namespace device::detail {

namespace {
constexpr const char* kClass = "com.talvex.sdk.firebaseremoteconfig.NativeFirebaseRemoteConfig";
constexpr const char* kEntryClass = "com.talvex.sdk.firebaseremoteconfig.RemoteConfigEntry";

struct RemoteConfigState {
  std::mutex mutex;
  engine::NativeValue::Proxy listener;
  std::string receiver;
  std::vector<std::pair<std::string, std::string>> activated;

  engine::NativeValue::Proxy Listener() {
    std::lock_guard lock(mutex);
    return listener;
  }
  std::string Receiver() {
    std::lock_guard lock(mutex);
    return receiver;
  }
};
}  // namespace

void RegisterRemoteConfig(engine::NativeBridge& bridge, const std::shared_ptr<Device>& device) {
  auto state = std::make_shared<RemoteConfigState>();
  std::weak_ptr<Device> weak = device;
  auto instance = std::make_shared<engine::NativeInstance>(kClass);
  instance->AddMethod("setEngineProxyListener", [state](const engine::NativeArgs& args) {
    args.ExpectCount(1);
    std::lock_guard lock(state->mutex);
    state->listener = args.Proxy(0);
    return engine::NativeValue();
  });
  instance->AddMethod("setMessageReceiver", [state](const engine::NativeArgs& args) {
    args.ExpectCount(1);
    std::lock_guard lock(state->mutex);
    state->receiver = args.String(0);
    return engine::NativeValue();
  });
  instance->AddMethod("initialize", [state, weak](const engine::NativeArgs& args) {
    args.ExpectCount(1);
    args.Int(0);  // the minimum fetch interval in seconds
    auto d = weak.lock();
    if (!d) return engine::NativeValue();
    std::string receiver = state->Receiver();
    if (!receiver.empty())
      d->Answer(d->config().answerSeconds,
                [receiver] { engine::SendMessage(receiver, "OnInitializeSucceeded", ""); });
    if (state->Listener() || receiver.empty())
      AnswerListener(*d, d->config().answerSeconds, state->Listener(), "OnInitializeSucceeded", {},
                     std::string(kClass) + ".initialize");
    return engine::NativeValue();
  });
  instance->AddMethod("fetch", [state, weak](const engine::NativeArgs& args) {
    args.ExpectCount(0);
    auto d = weak.lock();
    if (!d) return engine::NativeValue();
    const auto& settings = d->config().remoteConfig;
    auto listener = state->Listener();
    std::string receiver = state->Receiver();
    if (!receiver.empty()) {
      // The component reads the values itself ("getRemoteConfigs") when told of success.
      d->Answer(settings.fetchSeconds, [state, receiver, fail = settings.fail, values = settings.values] {
        if (!fail) {
          std::lock_guard lock(state->mutex);
          state->activated = values;
        }
        engine::SendMessage(receiver, fail ? "OnFetchFailed" : "OnFetchSucceeded", "");
      });
      if (!listener) return engine::NativeValue();
    }
    if (!listener || settings.fail) {
      // Without a listener this only warns.
      AnswerListener(*d, settings.fetchSeconds, listener, "OnFetchFailed", {},
                     std::string(kClass) + ".fetch");
      return engine::NativeValue();
    }
    // The values of the time of the call become active when the answer comes.
    d->Answer(settings.fetchSeconds, [state, listener, values = settings.values] {
      {
        std::lock_guard lock(state->mutex);
        state->activated = values;
      }
      listener->Invoke("OnFetchSucceeded", {});
    });
    return engine::NativeValue();
  });
  instance->AddMethod("getRemoteConfigs", [state](const engine::NativeArgs& args) {
    args.ExpectCount(0);
    std::vector<engine::NativeValue> entries;
    std::lock_guard lock(state->mutex);
    for (const auto& [key, value] : state->activated)
      entries.emplace_back(engine::MakeNativeRecord(kEntryClass, {{"key", key}, {"value", value}}));
    return engine::NativeValue(engine::MakeNativeList(std::move(entries)));
  });

  auto cls = std::make_shared<engine::NativeInstance>(kClass);
  cls->AddMethod("getInstance", [instance](const engine::NativeArgs& args) {
    args.ExpectCount(0);
    return engine::NativeValue(instance);
  });
  bridge.RegisterClass(cls);
}

}  // namespace device::detail
