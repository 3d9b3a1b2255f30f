#include "game/pads/ticket_price_upgrade_panel.h"

#include "engine/physics/collider.h"
#include "game/pads/detail/pad_panel.h"
#include "game/progress/character.h"
#include "toolkit/events/vantor_game_event.h"

void TicketPriceUpgradePanel::Start() { myCharacter = Character::Instance; }

void TicketPriceUpgradePanel::OnTriggerEnter(engine::Collider& other) {
  if (pads_detail::IsPlayer(other)) ActivateCanvas();
}

void TicketPriceUpgradePanel::OnTriggerExit(engine::Collider& other) {
  if (pads_detail::IsPlayer(other)) pads_detail::FadePanel(myUpgradeCanvas.get(), 0);
}

void TicketPriceUpgradePanel::ActivateCanvas() {
  if (!myCharacter) return;
  pads_detail::ShowOffer(seatUpgradeButton.get(), moneyText.get(), myCharacter->myMoney,
                         myCharacter->TicketUpgradePrice(), myCharacter->ticketPriceUpgrade);
  pads_detail::FadePanel(myUpgradeCanvas.get(), 1);
}

void TicketPriceUpgradePanel::UpgradeSeat() {
  if (!myCharacter) return;
  const std::int32_t price = myCharacter->TicketUpgradePrice();
  // The button is only interactable when the level can be bought, but the money may have gone
  // down since the panel was refreshed: never pay beyond the balance.
  if (myCharacter->myMoney < price || !pads_detail::CanBuyLevel(myCharacter->ticketPriceUpgrade)) return;
  myCharacter->GetMoney(-price);
  myCharacter->TicketUpgrade();
  ActivateCanvas();
  if (moneyUpgrade) moneyUpgrade->Raise();
}
