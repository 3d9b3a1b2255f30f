#pragma once

// Placed in a loading scene: loads the next scene of the build (the active scene's build index
// plus one) in the background, animates a progress bar towards the load's progress, and switches
// to the loaded scene once the bar is full.

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class AsyncOperation;
class Slider;
}  // namespace engine

namespace Vantor {

class Vantor_SceneLoader : public engine::Behaviour {
 public:
  // Shows the bar value 0..1. Set by the scene.
  engine::Ref<engine::Slider> progressBar;
  // Bar units per second of game time the shown value may move: 0.25 fills an empty bar in 4 s.
  float progressAnimationMultiplier = 0.25f;

  // The running load of the next scene (null before Start, or when there is no next scene).
  std::shared_ptr<engine::AsyncOperation> loadOperation;
  float currentValue = 0;  // shown on the bar
  float targetValue = 0;   // where the bar is heading: the load's progress scaled to 0..1

  // Starts loading the next scene by build index, with its activation held back.
  void Start() override;
  // Moves the bar; lets the loaded scene take over once the bar reads full.
  void Update() override;
};

}  // namespace Vantor
