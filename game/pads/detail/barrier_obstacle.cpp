/*
 * Copies the collider's state to the obstacle, writing only on a change; a missing collider counts
 * as not blocking.
 */
#include "game/pads/detail/barrier_obstacle.h"

#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/physics/collider.h"

namespace pads_detail {

void BarrierObstacle::LateUpdate() {
  if (!obstacle) return;
  const bool blocking = collider && collider->enabled();
  if (obstacle->enabled() != blocking) obstacle->SetEnabled(blocking);
}

}  // namespace pads_detail
