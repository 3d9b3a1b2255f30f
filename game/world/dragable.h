#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_event.h"

namespace engine {
class Canvas;
class CanvasGroup;
class RectTransform;
class Transform;
}  // namespace engine

namespace Vantor {

// An interface item the player drags with a pointer. While dragged it is see-through (opacity
// 0.6) and lets pointer rays pass, so the slot under it receives the drop. Dropped on the slot
// with its own tag it is consumed (ItemYeri sets sepette and destroys it); released anywhere
// else an item tagged "P" returns to pPosition, one tagged "C" to cPosition, others stay.
class Dragable : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
 public:
  // The interface canvas, for its scale factor (set in the scene).
  engine::Ref<engine::Canvas> canvas;
  // The item's own rect and canvas group (taken from its object when created, if not set).
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  // Home positions of items tagged "P" and "C" (set in the scene).
  engine::Ref<engine::Transform> pPosition;
  engine::Ref<engine::Transform> cPosition;
  // The item was dropped into its slot (it is being destroyed).
  bool sepette = false;

  void Awake() override;
  // Logs "Mouse <name> objesinin üzerinde".
  void OnPointerDown(engine::PointerEventData& e) override;
  // Logs "Sürüklemeye Başla"; opacity 0.6; stops catching pointer rays.
  void OnBeginDrag(engine::PointerEventData& e) override;
  // Logs "Sürükleniyor"; moves the item by the pointer's movement in canvas units.
  void OnDrag(engine::PointerEventData& e) override;
  // Logs "Sürükleme Bitti"; opacity 1; catches rays again; then "Yok olucak" when consumed,
  // else sends a "P" or "C" item home.
  void OnEndDrag(engine::PointerEventData& e) override;
};

}  // namespace Vantor
