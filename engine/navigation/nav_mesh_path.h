#pragma once

#include <vector>

#include "engine/math/vector3.h"

namespace engine {

enum class NavMeshPathStatus {
  PathComplete,  // reaches the (nearest mesh point to the) target
  PathPartial,   // the target cannot be reached; ends at the closest reachable point
  PathInvalid,   // no path (no mesh, or the start is not near it)
};

// A path over the navigation mesh: its corners from the start to the end, in world space.
struct NavMeshPath {
  std::vector<Vector3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

  void ClearCorners() {
    corners.clear();
    status = NavMeshPathStatus::PathInvalid;
  }
  // Length along the corners, metres.
  float length() const {
    float sum = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) sum += Vector3::Distance(corners[i - 1], corners[i]);
    return sum;
  }
};

}  // namespace engine
