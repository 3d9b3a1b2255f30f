#include "engine/native/native_message.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/native/native_bridge.h"

namespace engine {

bool NativeMessageReceiver::ReceiveMessage(std::string_view method, const std::string& text) {
  auto it = handlers_.find(method);
  if (it == handlers_.end()) return false;
  // Copied so that a handler which registers a new one under its own name does not destroy the
  // function being run.
  Handler handler = it->second;
  handler(text);
  return true;
}

void NativeMessageReceiver::RegisterMessageHandler(std::string method, Handler handler) {
  handlers_.insert_or_assign(std::move(method), std::move(handler));
}

namespace {
void Deliver(const std::string& objectName, const std::string& method, const std::string& text) {
  // The runtime's end drains the main-thread queue after its scenes are gone: a message still
  // queued then has no object to reach.
  if (!Runtime::Current().hasScenes()) return;
  GameObject* object = Scene::Find(objectName);
  if (!object) {
    Debug::LogWarning("SendMessage " + method + ": no active object named '" + objectName + "'");
    return;
  }
  bool received = false;
  for (NativeMessageReceiver* receiver : object->GetComponents<NativeMessageReceiver>())
    received = receiver->ReceiveMessage(method, text) || received;
  if (!received) Debug::LogWarning("SendMessage " + method + " has no receiver on '" + objectName + "'");
}
}  // namespace

void SendMessage(std::string_view objectName, std::string_view method, std::string_view text) {
  auto bridge = NativeBridge::CurrentShared();
  bridge->Record(NativeCrossing::Message, objectName, method, NativeArgs({NativeValue(text)}));
  // Always through the dispatcher, also from the main thread: a message arrives between frames'
  // work, never inside the call that caused it.
  bridge->Post([name = std::string(objectName), m = std::string(method), t = std::string(text)] {
    // The closure owns its strings, since the caller's views may be gone by then.
    Deliver(name, m, t);
  });
}

}  // namespace engine
