/*
 * Keeps the screen size in one file-wide value and converts between canvas units and pixels by
 * multiplying or dividing by the canvas's scale factor. A new size bumps the layout version, so
 * remembered layouts are computed again.
 */
#include "engine/ui/screen_space.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "engine/ui/canvas.h"
#include "engine/ui/detail/ui_structure.h"

namespace engine {

namespace {
Vector2 screen = ScreenSpace::kDefaultScreenSize;
StaticReset resetScreen([] {
  screen = ScreenSpace::kDefaultScreenSize;
  detail::BumpUiLayout();
});
}  // namespace

Vector2 ScreenSpace::screenSize() { return screen; }

void ScreenSpace::SetScreenSize(Vector2 pixels) {
  // Written as a negated test so that NaN, for which >= is false, is refused too.
  if (!(pixels.x >= 1 && pixels.y >= 1)) {
    Debug::LogWarning("ScreenSpace: refused screen size " + std::to_string(pixels.x) + " x " +
                      std::to_string(pixels.y));
    return;
  }
  // Compared before the assignment; setting the same size again leaves remembered layouts valid.
  if (!(pixels == screen)) detail::BumpUiLayout();
  screen = pixels;
}

Vector2 ScreenSpace::CanvasToScreen(const Canvas& canvas, Vector2 p) { return p * canvas.scaleFactor(); }

Vector2 ScreenSpace::ScreenToCanvas(const Canvas& canvas, Vector2 p) { return p / canvas.scaleFactor(); }

Rect ScreenSpace::CanvasToScreen(const Canvas& canvas, Rect r) {
  float s = canvas.scaleFactor();
  return {r.x * s, r.y * s, r.width * s, r.height * s};
}

Rect ScreenSpace::ScreenToCanvas(const Canvas& canvas, Rect r) {
  float s = canvas.scaleFactor();
  return {r.x / s, r.y / s, r.width / s, r.height / s};
}

}  // namespace engine
