/*
 * Turns scripted, pointer or keyboard input into one direction of length at most 1. Pointer
 * handlers store a direction and publish it at once; Update then picks a source each frame and
 * publishes again. A scripted direction outranks a held pointer, which outranks the keys.
 */
#include "engine/ui/joystick.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Joystick::SetScriptedDirection(Vector2 d) {
  scripted_ = Vector2::ClampMagnitude(d, 1);
  hasScripted_ = true;
}

void Joystick::ClearScriptedDirection() {
  hasScripted_ = false;
  scripted_ = {};
}

Vector2 Joystick::FromScreen(Vector2 p) const {
  // On the interface, the stick's own rect gives its centre and reach.
  Vector2 centre = centre_;
  float radius = radiusPixels;
  if (auto* rt = GetComponent<RectTransform>()) {
    Rect rect = rt->screenRect();
    centre = rect.center();
    radius = std::min(rect.width, rect.height) / 2;
  }
  float r = radius * handleRange;
  // A zero-sized rect or range would divide by zero below; it reads as centred.
  if (r <= 0) return {};
  Vector2 d = (p - centre) / r;
  return Vector2::ClampMagnitude(d, 1);
}

void Joystick::Update() {
  Vector2 d;
  if (hasScripted_) {
    d = scripted_;
  } else if (pointerHeld_) {
    d = pointerDirection_;
  } else if (readKeyboard) {
    d = Vector2::ClampMagnitude({Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical")}, 1);
  }
  // With deadZone 0.2 a length of 0.1 becomes zero, while 0.3 passes unscaled.
  if (d.magnitude() < deadZone) d = {};
  direction_ = d;
}

void Joystick::OnPointerDown(PointerEventData& e) {
  pointerHeld_ = true;
  pointerDirection_ = FromScreen(e.position);
  direction_ = pointerDirection_;
}

void Joystick::OnDrag(PointerEventData& e) {
  pointerDirection_ = FromScreen(e.position);
  direction_ = pointerDirection_;
}

void Joystick::OnPointerUp(PointerEventData&) {
  pointerHeld_ = false;
  pointerDirection_ = {};
  direction_ = {};
}

}  // namespace engine
