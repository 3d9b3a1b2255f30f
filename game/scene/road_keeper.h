#pragma once

#include "engine/core/behaviour.h"

namespace game {

// On the road scene's car: R puts the car back on the road (in the middle of the asphalt where it
// is along the road, upright, facing down the road, at rest), and so does a fall below the
// ground (the walls at the grass's edges stop it first, so this is the last resort).
class RoadKeeper : public engine::Behaviour {
 public:
  float resetHeight = 1.0f;   // metres: where the car is put back, above the asphalt
  float fallenBelow = -3.0f;  // metres: a car this low has left the ground

  void Update() override;
  // Puts the car back on the road now.
  void PutBack();
};

}  // namespace game
