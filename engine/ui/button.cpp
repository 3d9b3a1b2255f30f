/*
 * Raises onClick for pointer and direct clicks alike, while interactable.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::Click() {
  if (IsInteractable()) onClick.Raise();
}

void Button::OnPointerClick(PointerEventData&) { Click(); }

}  // namespace engine
