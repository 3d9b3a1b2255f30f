#pragma once

#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"

namespace engine {

class Rigidbody;
namespace detail {
class PhysicsWorldImpl;
struct ColliderRec;
}  // namespace detail

// A shape on a game object that takes part in physics. It is in the physics world while it is
// enabled and its object is active. A collider moves with the nearest Rigidbody on its object or
// above it; without one it is static. A trigger collider has no physical response and reports
// OnTriggerEnter/Stay/Exit instead of collisions; a trigger needs a rigid body on one side.
class Collider : public Behaviour {
 public:
  enum class Kind { Box, Sphere, Capsule, Wheel };

  ~Collider() override;

  Kind kind() const { return kind_; }
  bool isTrigger() const { return isTrigger_; }
  // Makes this a trigger (no response, trigger callbacks) or a solid collider; effective at the next step.
  void SetIsTrigger(bool value);
  // Centre of the shape in the object's local space (scaled with the object).
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 localCenter);
  // The rigid body this collider moves with, or nullptr for a static collider.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Collider(Kind kind) : kind_(kind) {}
  // Subclasses call this when a shape parameter changed; the world rebuilds the shape before its next use.
  void ShapeChanged();

 private:
  friend class detail::PhysicsWorldImpl;
  Kind kind_;
  bool isTrigger_ = false;
  Vector3 center_{};
  detail::ColliderRec* rec_ = nullptr;
};

}  // namespace engine
