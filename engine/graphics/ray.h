#pragma once

#include "engine/math/vector3.h"

namespace engine {

// A half-line in world space: an origin and a unit direction.
struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};

  constexpr Ray() = default;
  // The direction is normalised.
  Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.normalized()) {}
  // The point distance metres along the ray.
  constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
