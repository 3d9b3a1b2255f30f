/*
 * Clicks and setters meet in Set, which stores the state and updates the checkmark before it
 * raises the event.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/graphic.h"

namespace engine {

void Toggle::Set(bool on, bool notify) {
  bool changed = on != isOn_;
  isOn_ = on;
  // Done even without a change, so a checkmark assigned later is brought into line.
  if (Graphic* g = checkmark.get()) g->SetEnabled(isOn_);
  if (changed && notify) onValueChanged.Raise(isOn_);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Start() {
  if (Graphic* g = checkmark.get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace engine
