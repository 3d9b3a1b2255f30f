#pragma once
// Scene objects that native classes send messages to: persistent objects of a given name under
// one persistent parent, "NativeProxyParent", each carrying the component that handles the
// messages (an engine::NativeMessageReceiver).

#include <string>
#include <string_view>

#include "engine/core/game_object.h"

namespace Quorvex::Native {

class NativeProxyUtility {
 public:
  static constexpr const char* kParentName = "NativeProxyParent";

  // The T on the object `name` under the parent; the parent, the object and the component are
  // made when missing (main thread).
  template <class T>
  static T& GetOrCreate(std::string_view name) {
    engine::GameObject& object = GetOrCreateObject(name);
    if (T* existing = object.GetComponent<T>()) return *existing;
    return object.AddComponent<T>();
  }
  // The object `name` under the parent, or null.
  static engine::GameObject* Find(std::string_view name);
  // Destroys the object `name` under the parent (at the end of the frame); at once it can no longer
  // be found, so GetOrCreate makes a fresh one.
  static void Remove(std::string_view name);

 private:
  static engine::GameObject& Parent();
  static engine::GameObject& GetOrCreateObject(std::string_view name);
};

}  // namespace Quorvex::Native
