#pragma once

#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"

namespace engine {

// Declares a walkable surface (a road, a square): the top face of a box in the object's local
// space (centre and size, scaled, rotated and placed by the transform). While enabled on an
// active object it is part of the navigation mesh.
class NavMeshSurface : public Behaviour {
 public:
  Vector3 center{0, 0, 0};  // local centre of the box
  Vector3 size{1, 0, 1};    // local size; the walkable face is at center.y + size.y / 2

  // The four corners of the walkable face in world space, counter-clockwise seen from above.
  void GetWorldCorners(Vector3 out[4]) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
