#pragma once

// The happiness bar above the player's bus: a front bar that drops at once to the current
// happiness and a back bar that chips down after it over chipSpeed seconds, with a status image
// (happy, neutral, angry) that follows the front bar.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
}

class HappinessBar : public engine::Behaviour {
 public:
  enum class HappyStatus : int { Happy = 0, Notr = 1, Angry = 2 };

  // Set in the scene.
  engine::Ref<engine::Image> frontHappinessBar, backHappinessBar;  // fill = happiness fraction
  engine::Ref<engine::Image> statusImage;
  std::string happyStatus, notrStatus, angryStatus;  // sprite names of the three statuses
  float chipSpeed = 3;                               // seconds the back bar takes to catch up
  float maxHappiness = 100;

  // State.
  float happiness = 0;
  float lerpTimer = 0;
  float fillFront = 0, fillBack = 0, diffBars = 0;
  HappyStatus myHappyStatus = HappyStatus::Happy;

  // Takes dmg off the happiness; the bars follow over the next frames.
  void LossHappiness(float dmg);
  // Happiness back to the maximum; the bars rise to it over the next frames.
  void HappinessBarReset();

  void Start() override;
  void Update() override;

 private:
  void ShowStatus(HappyStatus status);
};
