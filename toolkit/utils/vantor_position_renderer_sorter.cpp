/*
 * Looks the renderer up once on waking, then lets a countdown in the late update decide when its
 * draw order is rewritten.
 */
#include "toolkit/utils/vantor_position_renderer_sorter.h"

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "engine/graphics/renderer.h"

namespace Vantor::Components {

void Vantor_PositionRendererSorter::Awake() { myRenderer = GetComponent<engine::Renderer>(); }

void Vantor_PositionRendererSorter::LateUpdate() {
  timer -= engine::Time::deltaTime;
  if (timer > 0) return;
  timer = timerMax;
  // Base 5000, offset 0 and a height of 2.5 give 4997.5, cut to 4997.
  if (myRenderer)
    myRenderer->sortingOrder = static_cast<int>(static_cast<float>(sortingOrderBase) -
                                                transform().position().y - static_cast<float>(offset));
  if (runOnlyOnce) engine::Destroy(this);
}

}  // namespace Vantor::Components
