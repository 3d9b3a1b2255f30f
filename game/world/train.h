#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/routine/routine.h"

namespace engine {
class Animator;
}

namespace Vantor {

class TrainTrigger;

// A train that crosses at random intervals: after a wait uniform in [minDk, maxDk] seconds of
// game time it fires its animator's trigger "Train" (the crossing is the animation), unless its
// track zone reports something on the track; then the next wait starts at once. Loops for the
// life of the scene.
class Train : public engine::Behaviour {
 public:
  static constexpr const char* kTrainTrigger = "Train";

  float minDk = 60;   // shortest wait between crossings, seconds
  float maxDk = 121;  // longest wait between crossings, seconds
  // The train's animator; taken from the train's object at its first update.
  engine::Ref<engine::Animator> myAnim;
  // The track zone (set in the scene); without one the track always counts as free.
  engine::Ref<TrainTrigger> myTrigger;

  // Fires the animator trigger "Train" now (an entry point for the scene).
  void ManuelTrainMovement();

  void Start() override;

 private:
  engine::Routine Crossings();
};

}  // namespace Vantor
