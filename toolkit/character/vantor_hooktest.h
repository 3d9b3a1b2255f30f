#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace engine {
class Rigidbody;
}

namespace Vantor {

// A grappling-hook test: every frame the space key is held, an untethered body casts a ray
// forward and tethers itself to what it hits, at the distance it has now; a tethered one lets
// go (so holding the key grabs and lets go on alternate frames). While tethered, every physics
// step, a body moving away from the tether point beyond tetherLength loses the outward part of
// its velocity and is put back on the tether's sphere.
class Vantor_HookTest : public engine::Behaviour {
 public:
  bool tethered = false;
  engine::Ref<engine::Rigidbody> rb;
  float tetherLength = 0;
  engine::Vector3 tetherPoint;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
};

}  // namespace Vantor
