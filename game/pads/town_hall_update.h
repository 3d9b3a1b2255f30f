#pragma once

// The town-hall pad: sells bus levels (see LevelPad).

#include <memory>

#include "game/pads/level_pad.h"

class TownHallUpdate : public LevelPad {
 public:
  TownHallUpdate();
  // Raised after each bus level bought. Set by the scene.
  std::shared_ptr<Vantor::Vantor_GameEvent> seatUpgrade;

 private:
  const std::shared_ptr<Vantor::Vantor_GameEvent>& upgraded() const override { return seatUpgrade; }
};
