#pragma once

// The ticket pad: sells ticket levels (see LevelPad).

#include <memory>

#include "game/pads/level_pad.h"

class TicketPriceUpgradePanel : public LevelPad {
 public:
  TicketPriceUpgradePanel();
  // Raised after each ticket level bought. Set by the scene.
  std::shared_ptr<Vantor::Vantor_GameEvent> moneyUpgrade;

 private:
  const std::shared_ptr<Vantor::Vantor_GameEvent>& upgraded() const override { return moneyUpgrade; }
};
