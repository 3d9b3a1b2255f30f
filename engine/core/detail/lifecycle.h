#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine::detail {

// Calls a behaviour's callback; an exception is logged with the object's name and the callback
// and does not reach the frame loop.
template <class F>
void SafeCall(Behaviour& b, const char* callback, F&& f);
void LogCallbackException(const Behaviour& b, const char* callback, const char* what);

// The engine's bookkeeping of behaviours: Awake/OnEnable/Start, the per-frame lists, the
// build batches of scenes and prefabs, and deferred destruction.
class Lifecycle {
 public:
  // Attaching and activation.
  void Attached(Behaviour& b);              // just added to an object
  void Refresh(Behaviour& b);               // re-evaluate awake/enabled state
  void RefreshHierarchy(GameObject& root);  // after an activation change
  void BeginBuild() { ++building_; }
  void EndBuild();
  bool building() const { return building_ > 0; }

  // Frame phases.
  void RunPendingStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  template <class F>
  void ForEachBehaviour(F&& f);  // every live behaviour (pause/quit broadcasts)

  // Destruction.
  void RequestDestroy(GameObject* o, double delaySeconds);
  void RequestDestroy(Component* c, double delaySeconds);
  void ProcessDestroys(double now);
  void DestroyImmediate(GameObject& o);  // scene unload
  std::size_t behaviourCount() const { return all_.size() - freeAll_; }

 private:
  enum List { kUpdateList, kLateList, kFixedList };
  void AddTo(List l, Behaviour& b);
  void RemoveFrom(List l, Behaviour& b);
  void Compact(List l);
  void Unregister(Behaviour& b);
  void DestroyObjectNow(GameObject& o);
  void DestroyComponentNow(Component& c);
  void MarkRequested(GameObject& o);
  void DisableAndDestroyCallbacks(GameObject& o);

  std::vector<Behaviour*> lists_[3];
  bool dirty_[3] = {false, false, false};
  std::vector<Behaviour*> pendingStart_;
  std::vector<Behaviour*> pendingAwake_;  // added while building
  std::vector<Behaviour*> all_;           // every attached behaviour, for broadcasts
  std::size_t freeAll_ = 0;
  int building_ = 0;

  struct Delayed {
    double due;
    std::uint64_t seq;
    Ref<GameObject> object;
    Ref<Component> component;
  };
  std::vector<Delayed> delayed_;
  std::uint64_t delayedSeq_ = 0;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
};

template <class F>
void SafeCall(Behaviour& b, const char* callback, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    LogCallbackException(b, callback, e.what());
  } catch (...) {
    LogCallbackException(b, callback, "unknown exception");
  }
}

template <class F>
void Lifecycle::ForEachBehaviour(F&& f) {
  std::size_t n = all_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (Behaviour* b = all_[i]) f(*b);
}

}  // namespace engine::detail
