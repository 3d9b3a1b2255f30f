#pragma once

#include "engine/core/ref.h"
#include "engine/event/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class RectTransform;

// A horizontal value control, left (minValue) to right (maxValue). The fill rect's anchors show
// the value (its right anchor at the value's fraction), the handle rect sits at that fraction;
// pressing or dragging inside sets the value from the pointer's position along the track (the
// fill rect's parent, else the slider's own rect).
class Slider : public Selectable, public IDragHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Event<float> onValueChanged;

  float value() const { return value_; }
  // Sets the value (clamped to the range, rounded with wholeNumbers); raises onValueChanged
  // when it changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // The value as a fraction of the range, in [0, 1].
  float normalizedValue() const;
  void SetNormalizedValue(float f);

  void Start() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

 private:
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(const PointerEventData& e);
  float value_ = 0;
};

}  // namespace engine
