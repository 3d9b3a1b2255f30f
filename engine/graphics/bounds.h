#pragma once

#include "engine/math/vector3.h"

namespace engine {

// An axis-aligned box in world space: centre and extents (half the size).
struct Bounds {
  Vector3 center;
  Vector3 extents;

  constexpr Bounds() = default;
  constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

  constexpr Vector3 size() const { return extents * 2.0f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  // Sets the box from its lowest and highest corners.
  constexpr void SetMinMax(Vector3 lo, Vector3 hi) {
    extents = (hi - lo) * 0.5f;
    center = lo + extents;
  }
  // Grows the box to include p.
  void Encapsulate(Vector3 p);
  // True when p is inside or on the surface.
  bool Contains(Vector3 p) const;
  // True when the boxes overlap or touch.
  bool Intersects(const Bounds& other) const;
  constexpr bool operator==(const Bounds&) const = default;
};

}  // namespace engine
