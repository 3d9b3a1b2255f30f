#pragma once

#include "engine/event/event.h"
#include "engine/ui/selectable.h"

namespace engine {

// A pressable control: raises onClick when a pointer is pressed and released over it while it
// is interactable. Subscribe with onClick.Subscribe(handler) or onClick.Subscribe(obj, &C::Method).
class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;

  // Clicks it as a pointer would (autoplay, tests): raises onClick when interactable.
  void Click();
  void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
