#pragma once

// The body of the two level pads, the town hall (bus levels) and the ticket pad (ticket levels):
// while the player's bus stands on the pad a small panel shows the price of the next level and
// a buy button, usable only when the money covers it below the top level. Each pad names its
// level, price and upgrade on the progress holder, and the event raised after a purchase.

#include <cstdint>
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

class LevelPad : public engine::Behaviour {
 public:
  // Set by the scene.
  engine::Ref<engine::CanvasGroup> myUpgradeCanvas;
  engine::Ref<engine::Button> seatUpgradeButton;
  engine::Ref<engine::Text> moneyText;
  // Taken from Character::Instance at start.
  engine::Ref<Character> myCharacter;

  // Takes the progress holder.
  void Start() override;
  // The player enters: ActivateCanvas(). Leaves: the panel fades out over 0.2 s.
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // Refreshes the button and the price label, and fades the panel in over 0.2 s.
  void ActivateCanvas();
  // Buys one level for its price (button entry point); nothing when it cannot be bought.
  void UpgradeSeat();

 protected:
  // What a pad sells, on the progress holder.
  struct Level {
    std::int32_t Character::*level;
    std::int32_t (Character::*price)();
    void (Character::*upgrade)();
  };
  explicit LevelPad(Level level) : level_(level) {}
  // The event raised after each level bought (the pad's own field).
  virtual const std::shared_ptr<Vantor::Vantor_GameEvent>& upgraded() const = 0;

 private:
  Level level_;
};
