/*
 * Runs a train's endless timer: Start finds the animator and launches Crossings, which waits, asks
 * the track zone and fires the trigger through ManuelTrainMovement.
 */
#include "game/world/train.h"

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/random/random.h"
#include "game/world/train_trigger.h"

namespace Vantor {

void Train::ManuelTrainMovement() {
  if (myAnim) myAnim->SetTrigger(kTrainTrigger);
}

void Train::Start() {
  myAnim = GetComponent<engine::Animator>();
  if (!myAnim)
    engine::Debug::LogError("Train '" + name() + "': no Animator on the train; it will never cross");
  StartCoroutine(Crossings());
}

engine::Routine Train::Crossings() {
  // One wait per crossing attempt; a blocked track skips that crossing only.
  while (true) {
    co_await engine::WaitForSeconds{engine::Random::Range(minDk, maxDk)};
    // The zone is read once, when the wait ends; a car arriving later does not stop a pass already
    // begun.
    if (!(myTrigger && myTrigger->StopTren())) ManuelTrainMovement();
  }
}

}  // namespace Vantor
