#include "game/world/exit_action.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/vehicles/car_tag.h"
#include "toolkit/road/road_generator.h"

namespace Vantor {

engine::GameObject& ExitAction::Chunk() const {
  // Chunks placed by the generator are its children, so the very top of the hierarchy would be
  // the generator and switching it off would take the whole road away with the chunk; the walk
  // stops below it. A chunk that stands alone in the scene is its own topmost object.
  engine::Transform* t = &transform();
  while (t->parent() && !t->parent()->gameObject().GetComponent<RoadGenerator>()) t = t->parent();
  return t->gameObject();
}

void ExitAction::OnTriggerExit(engine::Collider& other) {
  if (exited || !other.gameObject().GetComponent<CarTag>()) return;
  // The physics world also reports an exit when a collider is switched off or destroyed inside
  // the zone (a car removed, the scene torn down, the zone itself going away). Such a car has
  // not left the chunk, and placing a chunk then could even build into a closing scene.
  if (!LeftForReal(other)) return;
  exited = true;
  // The switch-off is scheduled first so that a failing subscriber cannot leave the chunk on.
  StartCoroutine(SwitchOffLater());
  WhenExitChunk.Raise();
}

bool ExitAction::LeftForReal(const engine::Collider& other) const {
  return isActiveAndEnabled() && !gameObject().IsDestroyRequested() && other.isActiveAndEnabled() &&
         !other.gameObject().IsDestroyRequested();
}

engine::Routine ExitAction::SwitchOffLater() {
  co_await engine::WaitForSeconds{delay};
  Chunk().SetActive(false);
}

}  // namespace Vantor
