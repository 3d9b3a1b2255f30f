#include "game/seats/happiness_bar.h"

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/ui/image.h"

void HappinessBar::Start() {
  myHappyStatus = HappyStatus::Happy;
  happiness = maxHappiness;
  if (statusImage) statusImage->sprite = happyStatus;
}

void HappinessBar::LossHappiness(float dmg) {
  lerpTimer = 0;
  happiness -= dmg;
}

void HappinessBar::HappinessBarReset() {
  happiness = maxHappiness;
  lerpTimer = 0;
}

void HappinessBar::Update() {
  happiness = engine::Mathf::Clamp(happiness, 0.0f, maxHappiness);
  if (!frontHappinessBar || !backHappinessBar) return;
  fillFront = frontHappinessBar->fillAmount;
  fillBack = backHappinessBar->fillAmount;
  diffBars = maxHappiness > 0 ? happiness / maxHappiness : 0.0f;

  if (fillBack > diffBars) {
    // A loss: the front bar drops at once, the back bar chips down after it.
    frontHappinessBar->fillAmount = diffBars;
    lerpTimer += engine::Time::deltaTime;
    backHappinessBar->fillAmount = engine::Mathf::Lerp(fillBack, diffBars, lerpTimer / chipSpeed);
  } else if (fillFront < diffBars) {
    // A rise (the reset of an emptied bus): the back bar jumps to it, the front bar fills up
    // after it at the same pace.
    backHappinessBar->fillAmount = diffBars;
    lerpTimer += engine::Time::deltaTime;
    frontHappinessBar->fillAmount = engine::Mathf::Lerp(fillFront, diffBars, lerpTimer / chipSpeed);
  }

  // The status follows the front bar as it was before this frame's change.
  HappyStatus status =
      fillFront >= 0.6f ? HappyStatus::Happy : (fillFront > 0.3f ? HappyStatus::Notr : HappyStatus::Angry);
  if (status != myHappyStatus) ShowStatus(status);
}

void HappinessBar::ShowStatus(HappyStatus status) {
  myHappyStatus = status;
  if (!statusImage) return;
  switch (status) {
    case HappyStatus::Happy:
      statusImage->sprite = happyStatus;
      break;
    case HappyStatus::Notr:
      statusImage->sprite = notrStatus;
      break;
    case HappyStatus::Angry:
      statusImage->sprite = angryStatus;
      break;
  }
}
