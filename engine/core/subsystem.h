#pragma once

namespace engine {

class Scene;
class GameObject;

// An engine service that the frame loop drives (physics, navigation, tweens, interface events).
// Made on first use by Runtime::GetSubsystem<T>() and kept until the runtime ends. Subsystems
// see each phase in the order of their priority (lower first), then of creation.
//
// Where Runtime::Frame calls them, in the frame's order:
//   each physics step due   FixedUpdate, then OnFixedStep: PhysicsWorld steps the world and
//                           delivers trigger and collision callbacks; then the routines that
//                           wait for the physics step
//   after Update            (and the frame's routines and Invoke timers) OnUpdate: the native
//                           bridge's first (priority -1000: the frame's unscaled time for
//                           other threads' call-log lines), NavMeshSystem (priority -10, the
//                           agents move), then
//                           TweenSystem and AnimatorSystem (priority 0, in the order they were
//                           first used), so tweens and animators see the agents' new poses
//   after LateUpdate        OnInterface: EventSystem turns the frame's pointer input into
//                           interface events
//   after end-of-frame      OnEndOfFrame: device/'s stand-ins (priority 1000) run the answers
//     routines              due on their worker thread and wait for them; then deferred
//                           destruction, scene changes and the stored settings' flush
// OnSceneLoaded runs outside the frame, once a loaded scene's objects are built and awoken
// (NavMeshSystem builds the mesh from the scene's walkable surfaces). The front-end draws
// after the whole frame.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual int priority() const { return 0; }
  // After FixedUpdate of the step: step the world, deliver physics callbacks.
  virtual void OnFixedStep(float /*dt*/) {}
  // After Update, routines and Invoke timers of the frame (tweens, agents, animators).
  virtual void OnUpdate(float /*dt*/) {}
  // After LateUpdate: drawing and interface events.
  virtual void OnInterface() {}
  // After end-of-frame routines, before deferred destruction.
  virtual void OnEndOfFrame() {}
  // After a scene's objects were built and awoken.
  virtual void OnSceneLoaded(Scene&) {}
};

}  // namespace engine
