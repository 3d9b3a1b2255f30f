#pragma once

#include "engine/core/behaviour.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

namespace detail {
class PhysicsWorldImpl;
struct BodyRec;
}  // namespace detail

// How AddForce / AddTorque interpret their vector.
enum class ForceMode {
  Force,          // newtons (newton-metres), spread over the next physics step; depends on mass
  Acceleration,   // metres per second squared over the next step; ignores mass
  Impulse,        // newton-seconds, applied at once; depends on mass
  VelocityChange  // metres (radians) per second, applied at once; ignores mass
};

// Axes a rigid body may not move along or turn about (world axes); combine with |.
enum class RigidbodyConstraints : unsigned {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) == static_cast<unsigned>(flag);
}

// Puts its object under the physics world's control: gravity, forces, contacts. The colliders of
// the object and of its children (down to the next Rigidbody) form its shape. A dynamic body's
// pose is written to its Transform after every physics step; setting the Transform moves the body
// there at the next step (a teleport). A kinematic body follows its Transform (or MovePosition /
// MoveRotation) and pushes dynamic bodies without being pushed. A mass of zero or less on a
// dynamic body is logged and the body is made kinematic.
class Rigidbody : public Behaviour {
 public:
  ~Rigidbody() override;

  // Kilograms; 1 by default.
  float mass() const { return mass_; }
  void SetMass(float kilograms);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool value);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool value);

  // Metres per second, world space.
  Vector3 velocity() const { return velocity_; }
  void SetVelocity(Vector3 metresPerSecond);
  // Radians per second about each world axis; never above maxAngularVelocity.
  Vector3 angularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(Vector3 radiansPerSecond);
  // Linear damping per second (0 by default): velocity shrinks by drag x step time every step.
  float drag() const { return drag_; }
  void SetDrag(float perSecond);
  // Angular damping per second (0.05 by default).
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float perSecond);
  // Radians per second (7 by default).
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float radiansPerSecond);

  // Centre of mass relative to the object's position, in its rotated (unscaled) frame. Computed
  // from the colliders unless set; up to date with colliders added or changed since the last
  // physics step (reading it brings the body's shape up to date).
  Vector3 centerOfMass() const;
  void SetCenterOfMass(Vector3 local);
  // Goes back to the centre computed from the colliders.
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;
  // Principal moments of inertia (kg m^2) about the centre of mass, in the object's frame; up to
  // date as centerOfMass().
  Vector3 inertiaTensor() const;

  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints value);

  // The body's pose (its object's world position and rotation).
  Vector3 position() const;
  Quaternion rotation() const;

  // Adds a force (see ForceMode) through the centre of mass, in world space.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  // The same with the force given in the body's own axes.
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  // Adds a force at a world point: a force through the centre of mass plus the torque it makes.
  void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
  // Adds a torque about world axes (newton-metres for Force mode).
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  // Adds a torque about the body's own axes.
  void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  // Velocity of a world point moving with the body, metres per second.
  Vector3 GetPointVelocity(Vector3 worldPoint) const;

  // Moves the body to a world position at the next physics step: a kinematic body travels there
  // (and pushes what is in the way), a dynamic body is placed there.
  void MovePosition(Vector3 position);
  // Turns the body to a world rotation at the next physics step (as MovePosition).
  void MoveRotation(Quaternion rotation);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class detail::PhysicsWorldImpl;
  void StructureChanged();
  // Rebuilds the world's pending records, so that values computed from the colliders are current.
  void RefreshShape() const;
  bool CheckFinite(Vector3 v, const char* what) const;

  float mass_ = 1;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  Vector3 velocity_{};
  Vector3 angularVelocity_{};
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7;
  Vector3 centerOfMass_{};
  bool centerOfMassSet_ = false;
  Vector3 inertiaTensor_{1, 1, 1};
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;

  // Accumulated until the next physics step, world space.
  Vector3 force_{};
  Vector3 torque_{};
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  Vector3 movePosition_{};
  Quaternion moveRotation_{};

  detail::BodyRec* rec_ = nullptr;
};

}  // namespace engine
