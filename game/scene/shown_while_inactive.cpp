/*
 * Applies the inverse of the watched object's active state to this object's children, touching
 * them only when that state changes.
 */
#include "game/scene/shown_while_inactive.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace game {

void ShownWhileInactive::LateUpdate() {
  const int show = watched && !watched->activeInHierarchy() ? 1 : 0;
  // The initial -1 equals neither state, so the first frame always applies one.
  if (show == shown_) return;
  shown_ = show;
  for (int i = 0; i < transform().childCount(); ++i)
    transform().GetChild(i).gameObject().SetActive(show == 1);
}

}  // namespace game
