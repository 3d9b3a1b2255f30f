/*
 * Resolves the other side to its rigid body's object first, so child colliders of one body report
 * the same object.
 */
#include "engine/physics/collision.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

GameObject& Collision::gameObject() const {
  return rigidbody_ ? rigidbody_->gameObject() : collider_->gameObject();
}

Transform& Collision::transform() const { return gameObject().transform(); }

}  // namespace engine
