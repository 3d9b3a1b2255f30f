#include "game/world/train_trigger.h"

namespace Vantor {

void TrainTrigger::OnTriggerEnter(engine::Collider&) { stopTrain = true; }

// One leaving collider clears the flag even while another is still on the track; the zone keeps
// no count on purpose, so a crossing may run over a second car that is still there.
void TrainTrigger::OnTriggerExit(engine::Collider&) { stopTrain = false; }

}  // namespace Vantor
