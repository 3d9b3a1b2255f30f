#pragma once

#include "engine/core/ref.h"
#include "engine/event/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Graphic;

// An on/off control: a click while interactable flips isOn and raises onValueChanged. The
// checkmark graphic is shown (enabled) exactly while it is on.
class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Ref<Graphic> checkmark;
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Sets the state; raises onValueChanged when it changed.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void Start() override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  void Set(bool on, bool notify);
  bool isOn_ = true;
};

}  // namespace engine
