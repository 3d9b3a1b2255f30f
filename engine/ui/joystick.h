#pragma once

#include "engine/core/behaviour.h"
#include "engine/math/vector2.h"
#include "engine/ui/pointer_event.h"

namespace engine {

// The on-screen joystick: a touch area whose handle the player drags. Direction is the handle's
// offset from the centre in [-1, 1] per axis (length at most 1), zero inside the dead zone.
// Fed by pointer events, by the arrow keys / WASD (when no pointer holds it), or by scripted
// input (SetScriptedDirection).
class Joystick : public Behaviour, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
 public:
  // Radius in screen pixels that maps to full deflection.
  float handleRange = 1;
  float radiusPixels = 100;
  float deadZone = 0;
  bool readKeyboard = true;

  Vector2 Direction() const { return direction_; }
  float Horizontal() const { return direction_.x; }
  float Vertical() const { return direction_.y; }
  // Where the handle is drawn, relative to the centre, in [-1, 1] per axis.
  Vector2 handle() const { return direction_; }
  bool held() const { return pointerHeld_; }

  // Holds the stick at d until cleared (tests, autoplay). Clear with ClearScriptedDirection().
  void SetScriptedDirection(Vector2 d);
  void ClearScriptedDirection();
  // Screen position of the stick's centre (set by the front-end from its layout).
  void SetCentre(Vector2 screenCentre) { centre_ = screenCentre; }

  void Update() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 private:
  Vector2 FromScreen(Vector2 p) const;
  Vector2 direction_;
  Vector2 pointerDirection_;
  Vector2 scripted_;
  Vector2 centre_;
  bool hasScripted_ = false;
  bool pointerHeld_ = false;
};

}  // namespace engine
