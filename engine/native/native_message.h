#pragma once
// Messages from the native side to a named scene object: SendMessage("NativeProxyParent/Popup",
// "NativePopupClosed", "accepted") reaches every NativeMessageReceiver on the first active object
// of that name that has a handler of that name, on the main thread.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/behaviour.h"

namespace engine {

// A component that receives native messages by handler name.
class NativeMessageReceiver : public Behaviour {
 public:
  using Handler = std::function<void(const std::string& text)>;

  // Runs the handler of that name; false when there is none.
  bool ReceiveMessage(std::string_view method, const std::string& text);

 protected:
  // Sets (or replaces) the handler `method`.
  void RegisterMessageHandler(std::string method, Handler handler);

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Handler, Hash, std::equal_to<>> handlers_;
};

// Sends `text` to the message handler `method` of the scene object named `objectName`. Any
// thread; recorded in the device call log now and delivered on the main thread at its next
// dispatch. An object or handler that is not there then is reported with a warning.
void SendMessage(std::string_view objectName, std::string_view method, std::string_view text);

}  // namespace engine
