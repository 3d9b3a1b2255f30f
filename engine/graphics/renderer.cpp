#include "engine/graphics/renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

// The box of the shape's local size, corners taken through the transform: exact for boxes and
// quads, a tight enough cover for cylinders and spheres under rotation.
Bounds Renderer::bounds() const {
  Vector3 half = size * 0.5f;
  if (shape == RendererShape::Quad) half.z = 0;
  if (shape == RendererShape::Cylinder || shape == RendererShape::Capsule) half.z = half.x;
  if (shape == RendererShape::Capsule) half.y = std::max(half.y, half.x);
  const Transform& t = transform();
  Bounds b;
  bool first = true;
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        const Vector3 p = t.TransformPoint(center + Vector3{sx * half.x, sy * half.y, sz * half.z});
        if (first) {
          b = Bounds(p, Vector3::zero());
          first = false;
        } else {
          b.Encapsulate(p);
        }
      }
  return b;
}

}  // namespace engine
