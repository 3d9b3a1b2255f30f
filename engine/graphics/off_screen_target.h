#pragma once

#include "engine/core/behaviour.h"
#include "engine/graphics/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class Camera;

// Marks a world point (the object's position plus offset) for a screen-edge arrow: while it is
// enabled on an active object and off screen, the front-end draws an arrow at the screen edge
// pointing at it; on screen, a marker only when showOnScreen.
class OffScreenTarget : public Behaviour {
 public:
  Color color = Color::white();
  bool showOnScreen = false;
  Vector3 offset{0, 0, 0};  // world offset from the object's position

  struct Indicator {
    bool visible = false;   // draw something
    bool onScreen = false;  // the target itself is on screen
    Vector2 position;       // pixels from the bottom-left corner
    float angle = 0;        // degrees, counter-clockwise from +x: where the arrow points
  };
  // Where to draw for this camera: on screen, at the target; off screen (or behind the camera),
  // on the screen's border inset by marginPixels, towards the target. Nothing when disabled.
  Indicator Locate(const Camera& camera, float marginPixels = 40.0f) const;
};

}  // namespace engine
