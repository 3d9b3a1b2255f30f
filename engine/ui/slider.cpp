/*
 * Presses and drags become a fraction of the track, then a value, and end in Set like the public
 * setters. Set clamps, stores and moves the anchors before it raises the event, so listeners see
 * the finished state.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float Slider::Clamp(float v) const {
  // std::clamp needs ordered bounds, and minValue may be the larger one.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::nearbyint(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  // NaN would pass through the clamp and be stored.
  if (!std::isfinite(v)) return;
  v = Clamp(v);
  bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Raise(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  // Equal ends would divide by zero. A reversed range works: from 10 to 0, the value 7.5 gives
  // 0.25.
  if (maxValue == minValue) return 0;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float f) {
  SetValue(minValue + (maxValue - minValue) * std::clamp(f, 0.0f, 1.0f));
}

void Slider::Start() {
  value_ = Clamp(value_);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  if (RectTransform* fill = fillRect.get()) fill->SetAnchors({0, 0}, {n, 1});
  if (RectTransform* handle = handleRect.get()) handle->SetAnchors({n, 0}, {n, 1});
}

void Slider::SetFromPointer(const PointerEventData& e) {
  RectTransform* track = nullptr;
  // The fill itself changes width with the value, so its parent is measured instead.
  if (RectTransform* fill = fillRect.get())
    if (Transform* p = fill->transform().parent()) track = p->gameObject().GetComponent<RectTransform>();
  if (!track) track = GetComponent<RectTransform>();
  if (!track) return;
  Rect r = track->screenRect();
  if (r.width <= 0) return;
  SetNormalizedValue((e.position.x - r.x) / r.width);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e);
}

}  // namespace engine
