/*
 * Connects a collider's life cycle to the physics world. Enabling adds it, disabling removes it,
 * and setters store the new value and then notify the world through rec_, the collider's record
 * there.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/detail/physics_world_impl.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Collider::~Collider() {
  // Normally OnDisable has left the world already; no reports from a half-destroyed collider.
  if (rec_) rec_->world->Remove(*this, false);
}

void Collider::SetIsTrigger(bool value) {
  if (value == isTrigger_) return;
  isTrigger_ = value;
  ShapeChanged();
}

void Collider::SetCenter(Vector3 localCenter) {
  // A NaN or infinite component rejects the whole vector, and the previous centre stays in force.
  if (!std::isfinite(localCenter.x) || !std::isfinite(localCenter.y) || !std::isfinite(localCenter.z)) {
    Debug::LogError("Collider on '" + gameObject().name() + "': ignored a non-finite centre");
    return;
  }
  center_ = localCenter;
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const { return detail::PhysicsWorldImpl::FindOwner(*this); }

void Collider::OnEnable() { Runtime::Current().GetSubsystem<PhysicsWorld>().impl().Add(*this); }

void Collider::OnDisable() {
  if (rec_) rec_->world->Remove(*this, true);
}

void Collider::ShapeChanged() {
  // Without a record the change just stays in the collider's fields, so setters also work while it
  // is disabled.
  if (rec_) rec_->world->Changed(*this);
}

}  // namespace engine
