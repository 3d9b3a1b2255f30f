#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace game {

// The city's camera: looks straight down on the player's bus from a fixed height, with screen
// up towards -z and screen right towards -x, and glides after the bus.
class CityCamera : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  float height = 60;
  float smoothTime = 0.25f;  // seconds

  void Start() override;
  void LateUpdate() override;

 private:
  engine::Vector3 velocity_{};
};

}  // namespace game
