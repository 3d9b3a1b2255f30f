#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/graphics/bounds.h"
#include "engine/graphics/color.h"
#include "engine/math/vector3.h"

namespace engine {

enum class RendererShape { Box, Cylinder, Sphere, Quad };

// A simple shape the front-end draws: a box, an upright cylinder, a sphere or a quad (in the
// local x-y plane, facing -z), of `size` in local space around `center`, in `color`. Visible
// while enabled on an active object. Drawn in ascending sortingOrder, then creation order.
class Renderer : public Behaviour {
 public:
  RendererShape shape = RendererShape::Box;
  Vector3 center{0, 0, 0};  // local offset of the shape
  Vector3 size{1, 1, 1};    // local size (a quad ignores z; a cylinder uses x for its diameter)
  Color color = Color::white();
  int sortingOrder = 0;
  std::string sprite;  // optional image name the front-end may paint on a quad

  // Enabled, on an active object.
  bool isVisible() const { return isActiveAndEnabled(); }
  // The world-space box around the shape, following the transform (position, rotation, scale).
  Bounds bounds() const;
};

}  // namespace engine
