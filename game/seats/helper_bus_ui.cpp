/*
 * Sells one helper bus through a panel and keeps the result in a flag on the Character. The
 * player's collider entering or leaving fades the offer, and the button leads to ActivateHelper.
 * Start and a completed purchase both end in HelperBusActivator, which reads the flag and either
 * hides the bus or shows it and removes the pad.
 */
#include "game/seats/helper_bus_ui.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/kit/panel_fade.h"
#include "game/progress/character.h"

void HelperBusUI::Start() {
  myCharacter = Character::Instance;
  helperBus = transform().childCount() > 0 ? &transform().GetChild(0).gameObject() : nullptr;
  if (seatUpgradeButton) {
    seatUpgradeButton->onClick.Subscribe(this, &HelperBusUI::ActivateHelper);
    // Kept apart from the public field so that OnDestroy unsubscribes from the button that was
    // really bound.
    boundButton_ = seatUpgradeButton;
  }
  HelperBusActivator();
}

void HelperBusUI::OnDestroy() {
  // The button outlives the pad's component; it must not call into a destroyed one.
  if (boundButton_) boundButton_->onClick.UnsubscribeAll(this);
}

// Returns the address of the flag inside the Character, so a caller can both test and set it; null
// means no character or a number outside 1 to 3.
std::int32_t* HelperBusUI::HelperFlag() {
  if (!myCharacter) return nullptr;
  switch (whichHelper) {
    case 1:
      return &myCharacter->helperBus1;
    case 2:
      return &myCharacter->helperBus2;
    case 3:
      return &myCharacter->helperBus3;
    default:
      return nullptr;
  }
}

void HelperBusUI::ActivateHelper() {
  std::int32_t* flag = HelperFlag();
  if (!flag) {
    engine::Debug::LogError("HelperBusUI " + name() + ": no helper bus " + std::to_string(whichHelper) +
                            " to buy");
    return;
  }
  // The button is usable only when the money covers the price, but it may be stale (the offer
  // shown with less money, or never shown): never pay beyond the balance.
  if (myCharacter->myMoney < kHelperPrice) return;
  // Payment and flag come before SaveGame so that both are in place when it runs: 450 has become
  // 150 and the flag is 1.
  myCharacter->GetMoney(-kHelperPrice);
  *flag = 1;
  myCharacter->SaveGame();
  // Rechecks the button against the reduced balance; HelperBusActivator then fades the panel out
  // again.
  ActivateCanvas();
  HelperBusActivator();
}

void HelperBusUI::HelperBusActivator() {
  std::int32_t* flag = HelperFlag();
  if (!flag) return;
  if (*flag == 0) {
    if (helperBus) helperBus->SetActive(false);
    return;
  }
  if (helperBus) helperBus->SetActive(true);
  if (myUpgradeCanvas) game::kit::FadePanel(*myUpgradeCanvas, 0, kFadeSeconds);
  // Only this component goes; the bus is a child of the pad's object and stays.
  engine::Destroy(this);
}

void HelperBusUI::ActivateCanvas() {
  if (seatUpgradeButton)
    seatUpgradeButton->interactable = myCharacter && myCharacter->myMoney >= kHelperPrice;
  if (moneyText) moneyText->text = std::to_string(kHelperPrice);
  if (myUpgradeCanvas) game::kit::FadePanel(*myUpgradeCanvas, 1, kFadeSeconds);
}

void HelperBusUI::DeactivateCanvas() {
  if (myUpgradeCanvas) game::kit::FadePanel(*myUpgradeCanvas, 0, kFadeSeconds);
}

void HelperBusUI::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Player")) ActivateCanvas();
}

void HelperBusUI::OnTriggerExit(engine::Collider& other) {
  if (other.CompareTag("Player")) DeactivateCanvas();
}
