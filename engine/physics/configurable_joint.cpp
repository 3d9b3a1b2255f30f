/*
 * Stores a joint's settings and tells the physics world when they change; the constraint itself is
 * built elsewhere. Enabling the component registers it, disabling or destroying it takes it out,
 * and rec_ is the link to the world's record in between. Setters that affect the constraint store
 * the value first and then report it through rec_, so an unregistered joint simply keeps the value
 * for later.
 */
#include "engine/physics/configurable_joint.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/detail/physics_world_impl.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// The world's record holds a raw pointer to this joint, so a joint destroyed while still
// registered has to leave first.
ConfigurableJoint::~ConfigurableJoint() {
  if (rec_) rec_->world->Remove(*this);
}

void ConfigurableJoint::OnEnable() { Runtime::Current().GetSubsystem<PhysicsWorld>().impl().Add(*this); }

void ConfigurableJoint::OnDisable() {
  if (rec_) rec_->world->Remove(*this);
}

// Passing false keeps the joint frames, so changing a limit on a bent joint does not make the bent
// pose its new starting pose.
void ConfigurableJoint::Changed() {
  if (rec_) rec_->world->Changed(*this, false);
}

void ConfigurableJoint::SetConnectedBody(Rigidbody* body) {
  if (connectedBody_.get() == body) return;
  connectedBody_ = Ref<Rigidbody>(body);
  if (rec_) rec_->world->Changed(*this, true);
}

void ConfigurableJoint::SetAxis(Vector3 localAxis) {
  if (!Finite(localAxis)) return;
  axis_ = localAxis;
  if (rec_) rec_->world->Changed(*this, true);
}

void ConfigurableJoint::SetSecondaryAxis(Vector3 localAxis) {
  if (!Finite(localAxis)) return;
  secondaryAxis_ = localAxis;
  if (rec_) rec_->world->Changed(*this, true);
}

void ConfigurableJoint::SetAnchor(Vector3 local) {
  if (!Finite(local)) return;
  anchor_ = local;
  if (rec_) rec_->world->Changed(*this, true);
}

// The index must be 0 to 5: moves along x, y, z, then turns about x, y, z. BuildJoint hands the
// same numbers to Bullet as axis indices.
void ConfigurableJoint::SetMotion(int index, ConfigurableJointMotion m) {
  if (motion_[index] == m) return;
  motion_[index] = m;
  Changed();
}

void ConfigurableJoint::SetLinearLimit(SoftJointLimit limit) {
  linearLimit_ = limit;
  Changed();
}
void ConfigurableJoint::SetLowAngularXLimit(SoftJointLimit limit) {
  lowAngularXLimit_ = limit;
  Changed();
}
void ConfigurableJoint::SetHighAngularXLimit(SoftJointLimit limit) {
  highAngularXLimit_ = limit;
  Changed();
}
void ConfigurableJoint::SetAngularYLimit(SoftJointLimit limit) {
  angularYLimit_ = limit;
  Changed();
}
void ConfigurableJoint::SetAngularZLimit(SoftJointLimit limit) {
  angularZLimit_ = limit;
  Changed();
}

void ConfigurableJoint::SetTargetRotation(Quaternion q) {
  if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) {
    Debug::LogError("ConfigurableJoint on '" + gameObject().name() +
                    "': ignored a non-finite target rotation");
    return;
  }
  // Building the constraint does not read the target, so no rebuild is requested.
  targetRotation_ = q.normalized();
}

void ConfigurableJoint::SetEnableCollision(bool value) {
  if (enableCollision_ == value) return;
  enableCollision_ = value;
  Changed();
}

}  // namespace engine
