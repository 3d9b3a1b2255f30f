#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/physics/physics.h"

namespace Vantor {

class Vantor_SlaveController;

// On every rigid body of the ragdoll: a collision that begins with an object whose layer is not
// in layerMask adds one to the slave controller's contact count, and its end takes it away. Only
// contacts it counted are taken away, so the count never drops below the contacts that last;
// when the detector is disabled, the contacts it still holds are taken away with it.
class Vantor_CollisionDetector : public engine::Behaviour {
 public:
  engine::Ref<Vantor_SlaveController> slaveController;
  engine::LayerMask layerMask = 0;

  void OnCollisionEnter(engine::Collision& collision) override;
  void OnCollisionExit(engine::Collision& collision) override;
  void OnDisable() override;

 private:
  std::vector<std::uint64_t> counted_;  // the other colliders of the counted contacts
};

}  // namespace Vantor
