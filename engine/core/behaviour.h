#pragma once

// Behaviour: a component with an enabled flag and the engine's callbacks.
//
// The lifecycle, per behaviour, in the order the engine calls it:
//   Awake        once, when the behaviour exists on an active object (for objects built by a
//                scene or a prefab: after the whole tree is built and its fields are set)
//   OnEnable     after Awake, and whenever it becomes enabled and active again
//   Start        once, before its first FixedUpdate or Update, when active and enabled
//   FixedUpdate  every physics step (0.02 s of game time), before the physics step
//   OnTrigger*/OnCollision*  after each physics step, to the behaviours of both objects
//   Update       every frame
//   LateUpdate   after every Update of the frame
//   OnDisable    when it is disabled, its object deactivated, or before it is destroyed
//   OnDestroy    once, at the end of the frame in which it (or its object) was destroyed
//   OnApplicationPause(bool) / OnApplicationFocus(bool) / OnApplicationQuit()
//
// The frame: advance time; physics steps due (FixedUpdate, step, physics callbacks, routines
// waiting for the step); input, network results and main-thread dispatch; Start for new behaviours then Update;
// routines waiting a frame or a time; Invoke timers; tweens; LateUpdate; drawing and interface
// events; routines waiting for the end of the frame; deferred destruction; stored settings;
// headless only, a wait for the network transfers still running (their results arrive at the
// next frame's network step).
//
// An exception thrown by a callback is logged with the object's name and the callback, and the
// frame goes on with the other behaviours.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/routine/routine.h"

namespace engine {

class Collider;
class Collision;

namespace detail {
struct RoutineState;
class Scheduler;
class Lifecycle;
}  // namespace detail

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  // Enables or disables; runs OnEnable/OnDisable when that changes whether it is active.
  void SetEnabled(bool value);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Starts a routine: runs it now up to its first wait. Refused (logged) on an inactive object.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

  // Calls fn (or the message handler registered under name) after delaySeconds of game time.
  void Invoke(std::function<void()> fn, float delaySeconds);
  void Invoke(const std::string& name, float delaySeconds);
  // Calls after delaySeconds, then every rateSeconds.
  void InvokeRepeating(const std::string& name, float delaySeconds, float rateSeconds);
  void InvokeRepeating(std::function<void()> fn, float delaySeconds, float rateSeconds,
                       const std::string& name = "");
  // Cancels all pending invokes of this behaviour, or those under name.
  void CancelInvoke();
  void CancelInvoke(const std::string& name);
  bool IsInvoking(const std::string& name) const;

  // Registers a handler that SendMessage(name, text) and Invoke(name) reach.
  void RegisterMessage(const std::string& name, std::function<void(const std::string&)> handler);
  const std::function<void(const std::string&)>* FindMessage(const std::string& name) const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(Collision&) {}
  virtual void OnCollisionStay(Collision&) {}
  virtual void OnCollisionExit(Collision&) {}
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationFocus(bool) {}
  virtual void OnApplicationQuit() {}

  // Which of Update / LateUpdate / FixedUpdate and the physics callbacks this type overrides
  // (set by AddComponent). kCollision: any of the three collision callbacks.
  enum Callback : unsigned {
    kUpdate = 1,
    kLateUpdate = 2,
    kFixedUpdate = 4,
    kCollision = 8,
    kTriggerEnter = 16,
    kTriggerStay = 32,
    kTriggerExit = 64,
    kCollisionEnter = 128,
    kCollisionStay = 256,
    kCollisionExit = 512,
  };
  // Whether this type overrides OnCollisionEnter, OnCollisionStay or OnCollisionExit.
  bool hearsCollisions() const { return (callbacks_ & kCollision) != 0; }
  // The Callback bits of the callbacks this type overrides (a call to any other does nothing).
  unsigned callbacks() const { return callbacks_; }

 protected:
  Behaviour() = default;
  ~Behaviour() override;

 private:
  friend class GameObject;
  friend class detail::Scheduler;
  friend class detail::Lifecycle;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyedCalled_ = false;
  bool startQueued_ = false;
  unsigned callbacks_ = 0;
  std::int32_t listIndex_[3] = {-1, -1, -1};
  std::int32_t allIndex_ = -1;
  std::vector<detail::RoutineState*> routines_;
  std::vector<std::pair<std::string, std::function<void(const std::string&)>>> messages_;
};

// The component as a Behaviour, or nullptr.
inline Behaviour* AsBehaviour(Component* c) {
  return c && c->isBehaviour() ? static_cast<Behaviour*>(c) : nullptr;
}

}  // namespace engine
