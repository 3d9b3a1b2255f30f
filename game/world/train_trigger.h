#pragma once

#include "engine/core/behaviour.h"

namespace Vantor {

// The trigger zone on a train's track: occupied from the moment any collider enters until any
// collider leaves (no tags, no counting), so the train skips its crossing meanwhile.
class TrainTrigger : public engine::Behaviour {
 public:
  bool stopTrain = false;

  // True while the track is occupied.
  bool StopTren() const { return stopTrain; }

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace Vantor
