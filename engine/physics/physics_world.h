#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/subsystem.h"

namespace engine {

namespace detail {
class PhysicsWorldImpl;
}

// The physics world of a runtime (Runtime::GetSubsystem<PhysicsWorld>()). Colliders, rigid bodies
// and joints join it while they are enabled on active objects. Each OnFixedStep: reads the
// transforms of kinematic bodies and of moved static colliders, runs wheels and joint drives,
// advances the simulation by exactly one step of dt, writes dynamic bodies back to their
// transforms, then reports triggers and contacts: Enter on the first step two colliders touch,
// Stay on that step and every further step they touch, Exit on the first step they no longer
// do, or at once when one of them is disabled, deactivated or destroyed. Reports go to every
// active behaviour of the collider's object and, when different, of its rigid body's object.
// Runs of the same scene give the same results.
class PhysicsWorld : public Subsystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void OnFixedStep(float dt) override;

  // Physics steps taken so far.
  std::int64_t stepCount() const;
  // Bodies, colliders and joints currently in the world.
  int bodyCount() const;
  int colliderCount() const;
  int jointCount() const;

  detail::PhysicsWorldImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<detail::PhysicsWorldImpl> impl_;
};

}  // namespace engine
