#pragma once

#include "engine/math/vector2.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas;

// The screen the interface is shown on, and conversions between a canvas's units and screen
// pixels. Both have their origin at the lower-left corner, y up. The window front-end sets the
// screen size; headless runs keep the default of 540 x 960 pixels (a phone held upright).
struct ScreenSpace {
  static constexpr Vector2 kDefaultScreenSize{540, 960};

  // The screen size in pixels.
  static Vector2 screenSize();
  // Sets the screen size in pixels (front-end, tests). Sizes below one pixel are refused (logged).
  static void SetScreenSize(Vector2 pixels);

  // A point in canvas units to screen pixels, and back.
  static Vector2 CanvasToScreen(const Canvas& canvas, Vector2 canvasPoint);
  static Vector2 ScreenToCanvas(const Canvas& canvas, Vector2 screenPoint);
  static Rect CanvasToScreen(const Canvas& canvas, Rect canvasRect);
  static Rect ScreenToCanvas(const Canvas& canvas, Rect screenRect);
};

}  // namespace engine
