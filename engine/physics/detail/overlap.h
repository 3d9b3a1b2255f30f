#pragma once

// Internal to engine/physics: exact yes/no overlap tests of the collider shapes, used for
// trigger pairs. A trigger only needs to know whether two shapes overlap now, not where or how
// deep, so these replace a contact manifold (GJK/EPA) with closed-form tests: separating axes
// for two boxes, distances for spheres and capsules. Touching counts as overlapping.

#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace engine::detail {

// One collider's shape as built, in world space.
struct OverlapShape {
  enum class Kind : unsigned char { None, Box, Sphere, Capsule };
  Kind kind = Kind::None;
  btTransform pose = btTransform::getIdentity();  // the shape's centre and axes
  btVector3 half{0, 0, 0};                        // box: half extents
  float radius = 0;                               // sphere, capsule
  float halfHeight = 0;                           // capsule: half the length of its straight part
  int axis = 1;                                   // capsule: local axis of the straight part

  // Encloses the shape (touching shapes have touching boxes).
  void Bounds(btVector3& min, btVector3& max) const;
};

// Whether the two shapes overlap or touch.
bool Overlaps(const OverlapShape& a, const OverlapShape& b);

}  // namespace engine::detail
