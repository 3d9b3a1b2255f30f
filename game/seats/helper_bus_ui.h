#pragma once

// A helper-bus pad: while the player's bus stands on it, a panel offers the helper bus for 300;
// once bought (and on every later scene start) the helper bus (the pad's first child) is
// active and the pad removes its own component.

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class CanvasGroup;
class Collider;
class GameObject;
class Text;
}  // namespace engine
class Character;

class HelperBusUI : public engine::Behaviour {
 public:
  // Price of a helper bus.
  static constexpr std::int64_t kHelperPrice = 300;
  // Seconds of the panel's fades.
  static constexpr float kFadeSeconds = 0.2f;

  // Set in the scene.
  engine::Ref<engine::CanvasGroup> myUpgradeCanvas;  // the offer panel
  engine::Ref<engine::Button> seatUpgradeButton;     // buy; bound to ActivateHelper at start
  engine::Ref<engine::Text> moneyText;               // price label
  std::int32_t whichHelper = 1;                      // which helper flag, 1 to 3

  // State (first update).
  engine::Ref<engine::GameObject> helperBus;  // the pad's first child
  engine::Ref<Character> myCharacter;

  // Buys the helper bus: pays 300, sets its helper flag, saves, then shows it. Without 300 in
  // the money nothing happens; pads with a whichHelper outside 1 to 3 buy nothing and take no
  // money (logged).
  void ActivateHelper();
  // Shows the helper bus and removes this pad when its flag is set; hides the bus otherwise.
  void HelperBusActivator();
  // Fades the offer in over 0.2 s, the button usable exactly when the money covers 300.
  void ActivateCanvas();
  // Fades the offer out over 0.2 s.
  void DeactivateCanvas();

  void Start() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  std::int32_t* HelperFlag();
  engine::Ref<engine::Button> boundButton_;
};
