#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/routine/routine.h"
#include "engine/ui/pointer_event.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Vantor {

// An interface slot that receives dropped Dragable items. An item with the slot's tag takes the
// slot's anchored position, is marked sepette and destroyed (at the end of the frame). Any other
// item tagged "P" goes to pTransform's position, one tagged "C" to cTransform's, and is not
// marked; other tags stay where they are.
class ItemYeri : public engine::Behaviour, public engine::IDropHandler {
 public:
  // Where items tagged "P" and "C" go when dropped on the wrong slot (set in the scene).
  engine::Ref<engine::Transform> pTransform;
  engine::Ref<engine::Transform> cTransform;

  // Runs before the dragged item's end of drag.
  void OnDrop(engine::PointerEventData& e) override;

 private:
  engine::Routine DestroyAtEndOfFrame(engine::Ref<engine::GameObject> item);
};

}  // namespace Vantor
