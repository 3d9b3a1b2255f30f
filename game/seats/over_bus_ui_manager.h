#pragma once

// The overlay above the player's bus: a seat bar with "filled / seats", a +1 effect whenever a
// passenger starts to walk to a bus, and the happiness panel, shown while passengers are on
// board and losing 10 happiness every 5 to 8 s.

#include "engine/core/behaviour.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine
class HappinessBar;
class SeatStatus;

class OverBusUIManager : public engine::Behaviour {
 public:
  // Seconds of the happiness panel's fades.
  static constexpr float kHappyPanelFadeSeconds = 1.0f;

  // Set in the scene.
  engine::Ref<HappinessBar> happinessBarScript;
  engine::Ref<SeatStatus> mySeats;
  engine::Ref<engine::CanvasGroup> happinessBarPanel;
  engine::Ref<engine::Image> seatStatus;     // the seat bar (fill = shown seat fraction)
  engine::Ref<engine::Text> seatStatusText;  // "filled / seats"
  engine::Prefab onePlusUI;                  // the +1 effect, made under the overlay's first child

  // State.
  bool happinessLoss = false;  // the loss routine keeps running
  float seatBarClamp = 0;      // the seat fraction shown, easing towards the real one

  // Plays the +1 effect: rises 200 canvas units and shrinks to half over 0.5 s, gone after 0.6 s.
  void TakeEffect();
  // Fades the happiness panel in (true) or out (false) over 1 s.
  void FadeHappyPanel(bool temp);
  // true: starts losing 10 happiness every 5 to 8 s; false: stops that and resets happiness.
  void LossHappinessStarter(bool temp);
  // Fades a panel to opacity `to` over `time` seconds.
  void FadeOptions(engine::CanvasGroup& temp, float to, float time);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::Routine LossHappinesSession();
  engine::RoutineHandle lossRoutine_;
};
