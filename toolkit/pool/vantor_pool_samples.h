#pragma once

// Sample users of the pool: a spawner held on the space key and a copy that springs up when
// handed out.

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "toolkit/pool/vantor_ipooled_obj.h"

namespace Vantor {

class Vantor_PoolSystem;

// Takes the pool system when first updated; at every physics step while the space key is held
// it asks for a "Pota" copy at its own world position and rotation.
class PoolerTest : public engine::Behaviour {
 public:
  void Start() override;
  void FixedUpdate() override;

 private:
  engine::Ref<Vantor_PoolSystem> pool_;
};

// On each hand-out, sets its rigid body's velocity to x in [-sideForce, sideForce], y in
// [upForce / 2, upForce], z in [-sideForce, sideForce] (drawn in that order).
class PooledTest : public engine::Behaviour, public Vantor_IPooledObj {
 public:
  float upForce = 1;
  float sideForce = 0.1f;

  void OnObjectSpawn() override;
};

}  // namespace Vantor
