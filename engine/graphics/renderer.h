#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/graphics/bounds.h"
#include "engine/graphics/color.h"
#include "engine/math/vector3.h"

namespace engine {

enum class RendererShape { Box, Cylinder, Sphere, Quad, Capsule };

// One piece of a composite look: a shape of `size` around `center` (both in the renderer's local
// space), turned by `rotation` (Euler degrees, about its own centre), in `color` or, when
// `bodyColor` is set, in the renderer's colour at the moment it is drawn.
struct RendererPart {
  RendererShape shape = RendererShape::Box;
  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};
  Color color = Color::white();
  Vector3 rotation{0, 0, 0};
  bool bodyColor = false;
};

// A simple shape the front-end draws (or, with parts, a composite model of several): a box, an upright cylinder, a sphere, a quad (in the
// local x-y plane, facing -z) or an upright capsule (a cylinder with half-sphere ends, along
// local y), of `size` in local space around `center`, in `color`. Visible while enabled on an
// active object. Drawn in ascending sortingOrder, then creation order.
class Renderer : public Behaviour {
 public:
  RendererShape shape = RendererShape::Box;
  Vector3 center{0, 0, 0};  // local offset of the shape
  // Local size. A quad ignores z; a cylinder and a capsule use x for their diameter and y for
  // their full height (a capsule's ends included; never shorter than its diameter).
  Vector3 size{1, 1, 1};
  Color color = Color::white();
  int sortingOrder = 0;
  std::string sprite;  // optional image name the front-end may paint on a quad
  // When not empty, the look is these parts instead of the one shape (`shape`, `size` and
  // `center` then only describe the object's overall box for bounds and sorting).
  std::vector<RendererPart> parts;
  // Whether the front-end draws a soft shadow on the ground under it (tall enough shapes only).
  bool castShadows = true;

  // Enabled, on an active object.
  bool isVisible() const { return isActiveAndEnabled(); }
  // The world-space box around the shape, following the transform (position, rotation, scale).
  Bounds bounds() const;
};

}  // namespace engine
