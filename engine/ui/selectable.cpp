/*
 * Turns pointer events and the interactable checks into one state, and that state into a tint on
 * the target graphic. The pointer handlers only set flags and retint at once; LateUpdate retints
 * as well, which picks up changes that send no event, such as a group above being switched.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/detail/ui_structure.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && groups_.Effective(gameObject()).interactable;
}

Graphic* Selectable::graphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  // A Graphic made or destroyed anywhere bumps the structure version, so the first one on this
  // object is looked up again only then.
  if (ownGraphicVersion_ != detail::UiStructureVersion()) {
    // A null result is kept too, so an object without a Graphic is not searched again on every
    // tint.
    ownGraphic_ = GetComponent<Graphic>();
    ownGraphicVersion_ = detail::UiStructureVersion();
  }
  return ownGraphic_;
}

Image* Selectable::image() const {
  Graphic* g = graphic();
  return g ? g->As<Image>() : nullptr;
}

Selectable::State Selectable::state() const {
  // The order is the priority: a held control stays Pressed even after the pointer leaves it,
  // until the pointer-up event.
  if (!IsInteractable()) return State::Disabled;
  if (pressed_) return State::Pressed;
  if (hovered_) return State::Highlighted;
  return State::Normal;
}

void Selectable::ApplyTint() {
  Graphic* g = graphic();
  if (!g) return;
  Color c = colors.normalColor;
  switch (state()) {
    case State::Normal:
      c = colors.normalColor;
      break;
    case State::Highlighted:
      c = colors.highlightedColor;
      break;
    case State::Pressed:
      c = colors.pressedColor;
      break;
    case State::Disabled:
      c = colors.disabledColor;
      break;
  }
  float m = colors.colorMultiplier;
  // Only the top is clamped, alpha included: 0.784 with a multiplier of 2 gives 1.568, so 1.
  auto ch = [m](float v) { return v * m > 1 ? 1.0f : v * m; };
  g->SetTint({ch(c.r), ch(c.g), ch(c.b), ch(c.a)});
}

void Selectable::LateUpdate() { ApplyTint(); }

void Selectable::OnDisable() {
  // Cleared so that a control enabled again does not come back pressed or highlighted.
  pressed_ = hovered_ = false;
  if (Graphic* g = graphic()) g->SetTint(Color::white());
}

void Selectable::OnPointerDown(PointerEventData&) {
  pressed_ = true;
  ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  ApplyTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  hovered_ = true;
  ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
  hovered_ = false;
  ApplyTint();
}

}  // namespace engine
