/*
 * Lets a UI item be dragged with the pointer and decides on release whether it goes home. Awake
 * finds the parts the handlers need; a drag makes the item faint and moves it with the pointer,
 * and the end of the drag restores its look, then reads sepette and the tag.
 */
#include "game/world/dragable.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace Vantor {

void Dragable::Awake() {
  if (!rectTransform) rectTransform = &engine::RectTransform::Of(gameObject());
  if (!canvasGroup) {
    canvasGroup = GetComponent<engine::CanvasGroup>();
    if (!canvasGroup) canvasGroup = &gameObject().AddComponent<engine::CanvasGroup>();
  }
  // A scene that forgot the canvas still drags at the right speed with the item's own canvas.
  if (!canvas && rectTransform) canvas = rectTransform->canvas();
}

void Dragable::OnPointerDown(engine::PointerEventData&) {
  engine::Debug::Log("Mouse " + name() + " objesinin üzerinde");
}

void Dragable::OnBeginDrag(engine::PointerEventData&) {
  engine::Debug::Log("Sürüklemeye Başla");
  if (canvasGroup) {
    canvasGroup->alpha = 0.6f;
    // Otherwise the item itself would catch the pointer's ray and the slot beneath would not get
    // the drop.
    canvasGroup->blocksRaycasts = false;
  }
}

void Dragable::OnDrag(engine::PointerEventData& e) {
  engine::Debug::Log("Sürükleniyor");
  if (!rectTransform) return;
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  // Pixels to canvas units: 50 pixels at a scale of 0.5 move the item 100 units.
  rectTransform->SetAnchoredPosition(rectTransform->anchoredPosition() + e.delta / scale);
}

void Dragable::OnEndDrag(engine::PointerEventData&) {
  engine::Debug::Log("Sürükleme Bitti");
  if (canvasGroup) {
    canvasGroup->alpha = 1;
    canvasGroup->blocksRaycasts = true;
  }
  // Has to be set before the drag ends; the item is then not sent home.
  if (sepette) {
    engine::Debug::Log("Yok olucak");
    return;
  }
  // Another tag, or a missing home, leaves the item where it is.
  if (CompareTag("P") && pPosition)
    transform().SetPosition(pPosition->position());
  else if (CompareTag("C") && cPosition)
    transform().SetPosition(cPosition->position());
}

}  // namespace Vantor
