#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Renderer;
}

namespace Vantor::Components {

// Keeps its renderer's draw order in step with its height: every timerMax seconds (after the
// frame's updates) the order becomes (int)(sortingOrderBase - position.y - offset), so lower
// objects draw over higher ones; with runOnlyOnce the sorter then removes itself.
class Vantor_PositionRendererSorter : public engine::Behaviour {
 public:
  int sortingOrderBase = 5000;
  int offset = 0;
  bool runOnlyOnce = false;
  float timer = 0;
  float timerMax = 0.1f;
  engine::Ref<engine::Renderer> myRenderer;

  void SetOffset(int value) { offset = value; }

  void Awake() override;
  void LateUpdate() override;
};

}  // namespace Vantor::Components
