/*
 * Keeps a body's state between physics steps and passes changes to the world through rec_, which
 * is null while the body has no record there. Setters check their input and store it; those that
 * alter mass, kinematic state or centre of mass then report a changed structure, while those that
 * alter motion mark the record as touched. Force and acceleration inputs add up in force_ and
 * torque_ for the next step, whereas impulses and velocity changes alter the velocities at once.
 * The pose is read from the transform and not stored here.
 */
#include "engine/physics/rigidbody.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/detail/physics_world_impl.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
std::string Text(float f) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}
}  // namespace

Rigidbody::~Rigidbody() {
  if (rec_) rec_->world->Remove(*this);
}

void Rigidbody::OnEnable() { Runtime::Current().GetSubsystem<PhysicsWorld>().impl().Add(*this); }

void Rigidbody::OnDisable() {
  if (rec_) rec_->world->Remove(*this);
}

void Rigidbody::StructureChanged() {
  if (rec_) rec_->world->Changed(*this);
}

bool Rigidbody::CheckFinite(Vector3 v, const char* what) const {
  if (Finite(v)) return true;
  Debug::LogError(std::string("Rigidbody on '") + gameObject().name() + "': ignored a non-finite " + what);
  return false;
}

// Together with SetIsKinematic this keeps the rule that a non-kinematic body has mass_ > 0, which
// the division in AddForce relies on. A kinematic body may hold any finite mass.
void Rigidbody::SetMass(float kilograms) {
  if (!std::isfinite(kilograms)) {
    Debug::LogError("Rigidbody on '" + gameObject().name() + "': ignored a non-finite mass");
    return;
  }
  mass_ = kilograms;
  if (!(kilograms > 0) && !isKinematic_) {
    Debug::LogError("Rigidbody on '" + gameObject().name() + "': mass " + Text(kilograms) +
                    " is not valid for a dynamic body; the body is made kinematic");
    isKinematic_ = true;
  }
  StructureChanged();
}

void Rigidbody::SetIsKinematic(bool value) {
  // After SetMass(0) has made the body kinematic, SetIsKinematic(false) ends here: value turns
  // back to true, equals isKinematic_, and nothing changes until a positive mass is set.
  if (!value && !(mass_ > 0)) {
    Debug::LogError("Rigidbody on '" + gameObject().name() + "': mass " + Text(mass_) +
                    " is not valid for a dynamic body; the body stays kinematic");
    value = true;
  }
  if (value == isKinematic_) return;
  isKinematic_ = value;
  StructureChanged();
}

void Rigidbody::SetUseGravity(bool value) { useGravity_ = value; }

namespace {
// The world's next step looks at this body even when it is idle (detail::BodyRec::touched).
void Touched(detail::BodyRec* rec) {
  if (rec) rec->touched = true;
}
}  // namespace

void Rigidbody::SetVelocity(Vector3 v) {
  if (CheckFinite(v, "velocity")) velocity_ = v;
  Touched(rec_);
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
  if (!CheckFinite(w, "angular velocity")) return;
  angularVelocity_ = Vector3::ClampMagnitude(w, maxAngularVelocity_);
  Touched(rec_);
}

void Rigidbody::SetDrag(float perSecond) {
  drag_ = std::isfinite(perSecond) && perSecond > 0 ? perSecond : 0;
}

void Rigidbody::SetAngularDrag(float perSecond) {
  angularDrag_ = std::isfinite(perSecond) && perSecond > 0 ? perSecond : 0;
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
  maxAngularVelocity_ = std::isfinite(radiansPerSecond) && radiansPerSecond > 0 ? radiansPerSecond : 0;
  angularVelocity_ = Vector3::ClampMagnitude(angularVelocity_, maxAngularVelocity_);
  Touched(rec_);
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
  if (!CheckFinite(local, "centre of mass")) return;
  centerOfMass_ = local;
  centerOfMassSet_ = true;
  StructureChanged();
}

void Rigidbody::ResetCenterOfMass() {
  centerOfMassSet_ = false;
  StructureChanged();
}

// The world brings the centre and inertia held in this body up to date, so a getter has to call
// this before it reads the field. Without a record the stored values stand.
void Rigidbody::RefreshShape() const {
  if (rec_) rec_->world->RefreshStructure();
}

Vector3 Rigidbody::centerOfMass() const {
  RefreshShape();
  return centerOfMass_;
}

Vector3 Rigidbody::inertiaTensor() const {
  RefreshShape();
  return inertiaTensor_;
}

// The offset is rotated but not scaled: a centre of {1, 0, 0} on a body at {5, 0, 0} turned half
// round about y lies at {4, 0, 0}.
Vector3 Rigidbody::worldCenterOfMass() const { return position() + rotation() * centerOfMass(); }

void Rigidbody::SetConstraints(RigidbodyConstraints value) { constraints_ = value; }

Vector3 Rigidbody::position() const { return transform().position(); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (!CheckFinite(force, "force") || isKinematic_) return;
  Touched(rec_);
  switch (mode) {
    case ForceMode::Force:
      force_ += force;
      break;
    case ForceMode::Acceleration:
      // Multiplied by the mass so that the step's division by it cancels out: 10 m/s² on 2 kg is
      // stored as 20 N.
      force_ += force * mass_;
      break;
    case ForceMode::Impulse:
      velocity_ += force / mass_;
      break;
    case ForceMode::VelocityChange:
      velocity_ += force;
      break;
  }
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
  // Both vectors are checked before either part is applied, so a bad point cannot leave the force
  // without its torque.
  if (!CheckFinite(force, "force") || !CheckFinite(worldPoint, "force position")) return;
  AddForce(force, mode);
  AddTorque(Vector3::Cross(worldPoint - worldCenterOfMass(), force), mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (!CheckFinite(torque, "torque") || isKinematic_) return;
  Touched(rec_);
  // Inertia about world axes: rotate into the body's principal frame and back.
  Quaternion r = rotation();
  auto scaled = [&](Vector3 v, bool inverse) {
    Vector3 local = Quaternion::Inverse(r) * v;
    Vector3 i = inertiaTensor_;
    // An axis without inertia gives no spin instead of a division by zero. With inertia {2, 4, 4}
    // and no rotation, an impulse of {0, 8, 0} adds 2 rad/s about y.
    local = inverse ? Vector3{i.x > 0 ? local.x / i.x : 0, i.y > 0 ? local.y / i.y : 0,
                              i.z > 0 ? local.z / i.z : 0}
                    : Vector3::Scale(local, i);
    return r * local;
  };
  switch (mode) {
    case ForceMode::Force:
      torque_ += torque;
      break;
    case ForceMode::Acceleration:
      torque_ += scaled(torque, false);
      break;
    case ForceMode::Impulse:
      angularVelocity_ += scaled(torque, true);
      break;
    case ForceMode::VelocityChange:
      angularVelocity_ += torque;
      break;
  }
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
  // The turning part grows with the distance from the centre of mass: 1 rad/s about y adds {2, 0,
  // 0} at a point 2 m along z.
  return velocity_ + Vector3::Cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

void Rigidbody::MovePosition(Vector3 position) {
  if (!CheckFinite(position, "position")) return;
  // A second call before the step replaces the first, and the flag lets {0, 0, 0} count as a real
  // target.
  movePosition_ = position;
  hasMovePosition_ = true;
  Touched(rec_);
}

void Rigidbody::MoveRotation(Quaternion rotation) {
  if (!std::isfinite(rotation.x) || !std::isfinite(rotation.y) || !std::isfinite(rotation.z) ||
      !std::isfinite(rotation.w)) {
    Debug::LogError("Rigidbody on '" + gameObject().name() + "': ignored a non-finite rotation");
    return;
  }
  moveRotation_ = rotation.normalized();
  hasMoveRotation_ = true;
  Touched(rec_);
}

}  // namespace engine
