#pragma once

// Per-frame callbacks that run until they report done: the base of the toolkit's popups, mouse
// and key actions, text updaters and camera shake.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}

namespace Vantor::Utils {

class Vantor_FunctionUpdater;

// The per-frame hook on an updater's own scene object: calls its updater every frame.
class Vantor_FunctionUpdaterHook : public engine::Behaviour {
 public:
  std::function<void()> onUpdate;
  void Update() override;
};

// A callback run once per frame (in Update) by a hook component on a scene object of its own,
// until it returns true ("finished"); then the updater destroys itself. Live updaters are listed
// in creation order; the list starts afresh when its marker object
// ("Vantor_FunctionUpdater_Global") is gone, as after a scene change.
class Vantor_FunctionUpdater {
 public:
  using UpdateFunc = std::function<bool()>;

  // The full form: when stopAllWithSameName, first destroys every live updater named
  // functionName. The updater's object is named "Vantor_FunctionUpdater Object " + functionName.
  static std::shared_ptr<Vantor_FunctionUpdater> Create(UpdateFunc updateFunc,
                                                        const std::string& functionName, bool active,
                                                        bool stopAllWithSameName);
  // Shorter forms: no name, active, no stopping of others. A callback that returns nothing
  // never finishes.
  template <class F>
  static std::shared_ptr<Vantor_FunctionUpdater> Create(F&& updateFunc, const std::string& functionName = "",
                                                        bool active = true) {
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
      return Create(UpdateFunc([fn = std::forward<F>(updateFunc)]() mutable {
                      fn();
                      return false;
                    }),
                    functionName, active, false);
    } else {
      return Create(UpdateFunc(std::forward<F>(updateFunc)), functionName, active, false);
    }
  }

  // Destroys the updater if it is not null.
  static void DestroyUpdater(const std::shared_ptr<Vantor_FunctionUpdater>& funcUpdater);
  // Destroys the oldest live updater with that name.
  static void StopUpdaterWithName(const std::string& functionName);
  // Destroys every live updater with that name.
  static void StopAllUpdatersWithName(const std::string& functionName);
  // The live updaters, in creation order.
  static const std::vector<std::shared_ptr<Vantor_FunctionUpdater>>& updaterList();

  // A paused updater does not call its function at all.
  void Pause() { active = false; }
  void Resume() { active = true; }
  // Removes it from the list and destroys its scene object.
  void DestroySelf();
  // One frame: calls the function when active and destroys the updater when it returns true.
  void Update();

  const std::string& functionName() const { return functionName_; }
  bool isActive() const { return active; }
  // False once destroyed.
  bool isAlive() const { return alive_; }
  engine::GameObject* gameObject() const { return gameObject_.get(); }

 private:
  Vantor_FunctionUpdater() = default;
  static void InitIfNeeded();

  engine::Ref<engine::GameObject> gameObject_;
  std::string functionName_;
  bool active = true;
  bool alive_ = true;
  UpdateFunc updateFunc_;
};

}  // namespace Vantor::Utils
