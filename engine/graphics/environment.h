#pragma once

#include "engine/core/behaviour.h"
#include "engine/graphics/color.h"

namespace engine {

// What lies around a scene's objects: a sky (from `skyTop` overhead to `horizon`), a flat ground
// at `groundHeight` reaching to the horizon, and a haze that fades what is far away into the
// horizon's colour between `fogStart` and `fogEnd` metres from the camera. The front-end draws
// the first enabled one on an active object (Environment::current()); without one it clears to
// the camera's background colour.
class Environment : public Behaviour {
 public:
  Color skyTop{0.36f, 0.6f, 0.9f, 1};
  Color horizon{0.78f, 0.87f, 0.95f, 1};
  Color ground{0.42f, 0.62f, 0.35f, 1};
  float groundHeight = -0.6f;  // metres
  float floorHeight = 0.0f;    // metres: where soft shadows fall (the streets' level)
  float fogStart = 120.0f;     // metres from the camera
  float fogEnd = 400.0f;

  static Environment* current();
};

}  // namespace engine
