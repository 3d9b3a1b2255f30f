#include "game/world/item_yeri.h"

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "game/world/dragable.h"

namespace Vantor {

void ItemYeri::OnDrop(engine::PointerEventData& e) {
  engine::GameObject* item = e.pointerDrag;
  if (!item) return;
  Dragable* dragable = item->GetComponent<Dragable>();
  if (!dragable) return;  // something else was dragged here: not an item this slot knows

  if (item->CompareTag(tag())) {
    engine::RectTransform::Of(*item).SetAnchoredPosition(
        engine::RectTransform::Of(gameObject()).anchoredPosition());
    dragable->sepette = true;
    // The item's end of drag still has to run this frame (it logs that the item is consumed),
    // and the event system skips objects already marked for destruction; so the destroy is
    // requested at the end of the frame, after the interface events, and still takes effect
    // in this frame's deferred destruction.
    StartCoroutine(DestroyAtEndOfFrame(item));
    return;
  }
  if (item->CompareTag("P") && pTransform)
    item->transform().SetPosition(pTransform->position());
  else if (item->CompareTag("C") && cTransform)
    item->transform().SetPosition(cTransform->position());
  dragable->sepette = false;
}

engine::Routine ItemYeri::DestroyAtEndOfFrame(engine::Ref<engine::GameObject> item) {
  co_await engine::WaitForEndOfFrame{};
  if (item) engine::Destroy(item.get());
}

}  // namespace Vantor
