#pragma once

// The town-hall pad: while the player's bus stands on it a small panel shows the price of the
// next bus level and a buy button, usable only when the money covers it below the top level.

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine

namespace Vantor {
class Vantor_GameEvent;
}

class Character;

class TownHallUpdate : public engine::Behaviour {
 public:
  // Set by the scene.
  engine::Ref<engine::CanvasGroup> myUpgradeCanvas;
  engine::Ref<engine::Button> seatUpgradeButton;
  engine::Ref<engine::Text> moneyText;
  std::shared_ptr<Vantor::Vantor_GameEvent> seatUpgrade;  // raised after each bus level bought
  // Taken from Character::Instance at start.
  engine::Ref<Character> myCharacter;

  // Takes the progress holder.
  void Start() override;
  // The player enters: ActivateCanvas(). Leaves: the panel fades out over 0.2 s.
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // Refreshes the button and the price label, and fades the panel in over 0.2 s.
  void ActivateCanvas();
  // Buys one bus level for its price (button entry point); nothing when it cannot be bought.
  void UpgradeSeat();
};
