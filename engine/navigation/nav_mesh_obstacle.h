#pragma once

#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"

namespace engine {

// A box that agents go around: while enabled on an active object, the walkable area under its
// footprint (grown by the agent radius) is cut out of the navigation mesh.
class NavMeshObstacle : public Behaviour {
 public:
  Vector3 center{0, 0, 0};  // local centre of the box
  Vector3 size{1, 1, 1};    // local size

  // The eight corners of the box in world space.
  void GetWorldCorners(Vector3 out[8]) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
