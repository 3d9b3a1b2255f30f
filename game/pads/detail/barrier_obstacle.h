#pragma once

// Keeps a barrier's navigation obstacle in step with its collider: the bus drives on the
// navigation mesh, so a barrier blocks it through the obstacle, and the pads lift a barrier by
// disabling its collider.

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Collider;
class NavMeshObstacle;
}  // namespace engine

namespace pads_detail {

class BarrierObstacle : public engine::Behaviour {
 public:
  engine::Ref<engine::Collider> collider;
  engine::Ref<engine::NavMeshObstacle> obstacle;

  // After every frame: the obstacle is on exactly while the collider is.
  void LateUpdate() override;
};

}  // namespace pads_detail
