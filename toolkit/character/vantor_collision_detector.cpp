#include "toolkit/character/vantor_collision_detector.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "toolkit/character/vantor_slave_controller.h"

namespace Vantor {

void Vantor_CollisionDetector::OnCollisionEnter(engine::Collision& collision) {
  const int layer = collision.gameObject().layer();
  if (layerMask & (1u << layer)) return;
  counted_.push_back(collision.collider().GetInstanceID());
  if (slaveController) ++slaveController->currentNumberOfCollisions;
}

void Vantor_CollisionDetector::OnCollisionExit(engine::Collision& collision) {
  auto it = std::find(counted_.begin(), counted_.end(), collision.collider().GetInstanceID());
  if (it == counted_.end()) return;  // began before this detector existed, or on a spared layer
  counted_.erase(it);
  if (slaveController) --slaveController->currentNumberOfCollisions;
}

void Vantor_CollisionDetector::OnDisable() {
  // A disabled detector hears no more ends: the contacts it counted end with it.
  if (slaveController) slaveController->currentNumberOfCollisions -= static_cast<int>(counted_.size());
  counted_.clear();
}

}  // namespace Vantor
