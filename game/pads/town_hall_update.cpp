#include "game/pads/town_hall_update.h"

#include "engine/physics/collider.h"
#include "game/pads/detail/pad_panel.h"
#include "game/progress/character.h"
#include "toolkit/events/vantor_game_event.h"

void TownHallUpdate::Start() { myCharacter = Character::Instance; }

void TownHallUpdate::OnTriggerEnter(engine::Collider& other) {
  if (pads_detail::IsPlayer(other)) ActivateCanvas();
}

void TownHallUpdate::OnTriggerExit(engine::Collider& other) {
  if (pads_detail::IsPlayer(other)) pads_detail::FadePanel(myUpgradeCanvas.get(), 0);
}

void TownHallUpdate::ActivateCanvas() {
  if (!myCharacter) return;
  pads_detail::ShowOffer(seatUpgradeButton.get(), moneyText.get(), myCharacter->myMoney,
                         myCharacter->BusUpgradePrice(), myCharacter->busLevel);
  pads_detail::FadePanel(myUpgradeCanvas.get(), 1);
}

void TownHallUpdate::UpgradeSeat() {
  if (!myCharacter) return;
  const std::int32_t price = myCharacter->BusUpgradePrice();
  if (myCharacter->myMoney < price || !pads_detail::CanBuyLevel(myCharacter->busLevel)) return;
  myCharacter->GetMoney(-price);
  myCharacter->BusLevelUpgrade();
  ActivateCanvas();
  if (seatUpgrade) seatUpgrade->Raise();
}
