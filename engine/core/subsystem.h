#pragma once

namespace engine {

class Scene;
class GameObject;

// An engine service that the frame loop drives (physics, navigation, tweens, interface events).
// Made on first use by Runtime::GetSubsystem<T>() and kept until the runtime ends. Subsystems
// see each phase in the order of their priority (lower first), then of creation.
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
