// The ticket pad, the town-hall pad and the garage pad: three pads that sell levels.

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/overlay/canvas_manager.h"
#include "game/pads/detail/pad_panel.h"
#include "game/pads/garage_options.h"
#include "game/pads/ticket_price_upgrade_panel.h"
#include "game/pads/town_hall_update.h"
#include "game/progress/character.h"
#include "toolkit/events/vantor_game_event.h"

namespace {

// The last level from which one more can be bought.
constexpr std::int32_t kLastBuyableLevel = Character::kMaxLevel - 1;

// The level is passed beside the price because the price alone cannot show the cap: at level 10
// the tables still answer 1858, so the label keeps showing a number while the button goes dead.
void ShowOffer(engine::Button* button, engine::Text* label, std::int64_t money, std::int32_t price,
               std::int32_t level) {
  // Money equal to the price is enough: at level 2 the price is 155, so 155 coins enable the
  // button and 154 do not.
  if (button) button->interactable = money >= price && level <= kLastBuyableLevel;
  if (label) label->text = pads_detail::Decimal(price);
}

}  // namespace

// --- Ticket pad -----------------------------------------------------------------------------

void TicketPriceUpgradePanel::Start() { myCharacter = Character::Instance; }

void TicketPriceUpgradePanel::OnTriggerEnter(engine::Collider& other) {
  if (pads_detail::IsPlayer(other)) ActivateCanvas();
}

void TicketPriceUpgradePanel::OnTriggerExit(engine::Collider& other) {
  if (pads_detail::IsPlayer(other)) pads_detail::FadePanel(myUpgradeCanvas.get(), 0);
}

// Both entering the pad and a finished purchase come through here, so the offer is worked out
// afresh from the current money and level each time. Without a progress holder the panel is not
// faded in at all.
void TicketPriceUpgradePanel::ActivateCanvas() {
  if (!myCharacter) return;
  ShowOffer(seatUpgradeButton.get(), moneyText.get(), myCharacter->myMoney, myCharacter->TicketUpgradePrice(),
            myCharacter->ticketPriceUpgrade);
  pads_detail::FadePanel(myUpgradeCanvas.get(), 1);
}

void TicketPriceUpgradePanel::UpgradeSeat() {
  if (!myCharacter) return;
  // Read before the level rises, since the same call afterwards answers the next row: from level 1
  // the player pays 100, and the refreshed label then shows 155.
  const std::int32_t price = myCharacter->TicketUpgradePrice();
  // The button is only interactable when the level can be bought, but the money may have gone
  // down since the panel was refreshed: never pay beyond the balance.
  if (myCharacter->myMoney < price || myCharacter->ticketPriceUpgrade > kLastBuyableLevel) return;
  // GetMoney saves and raises moneyUIUpdate itself, so listeners to that event run while the
  // ticket level is still the old one.
  myCharacter->GetMoney(-price);
  myCharacter->TicketUpgrade();
  ActivateCanvas();
  // Raised last, so listeners find the money, the level and the panel already up to date.
  if (moneyUpgrade) moneyUpgrade->Raise();
}

// --- Town-hall pad --------------------------------------------------------------------------

void TownHallUpdate::Start() { myCharacter = Character::Instance; }

void TownHallUpdate::OnTriggerEnter(engine::Collider& other) {
  if (pads_detail::IsPlayer(other)) ActivateCanvas();
}

void TownHallUpdate::OnTriggerExit(engine::Collider& other) {
  if (pads_detail::IsPlayer(other)) pads_detail::FadePanel(myUpgradeCanvas.get(), 0);
}

void TownHallUpdate::ActivateCanvas() {
  if (!myCharacter) return;
  ShowOffer(seatUpgradeButton.get(), moneyText.get(), myCharacter->myMoney, myCharacter->BusUpgradePrice(),
            myCharacter->busLevel);
  pads_detail::FadePanel(myUpgradeCanvas.get(), 1);
}

// Same order as the ticket purchase, but on busLevel. The two levels share one price table yet
// rise separately, so buying one leaves the price of the other alone.
void TownHallUpdate::UpgradeSeat() {
  if (!myCharacter) return;
  const std::int32_t price = myCharacter->BusUpgradePrice();
  // Repeats the button's condition, because this method can be reached after the money has
  // dropped.
  if (myCharacter->myMoney < price || myCharacter->busLevel > kLastBuyableLevel) return;
  myCharacter->GetMoney(-price);
  myCharacter->BusLevelUpgrade();
  ActivateCanvas();
  if (seatUpgrade) seatUpgrade->Raise();
}

// --- Garage pad -----------------------------------------------------------------------------

void GarageOptions::Start() {
  // Looked up once at start. If no tagged object is found, canvasManager is left as it was, which
  // is why both trigger handlers test it before use.
  if (engine::GameObject* controller = engine::Scene::FindWithTag("GameController"))
    canvasManager = controller->GetComponentInChildren<CanvasManager>();
}

void GarageOptions::OnTriggerEnter(engine::Collider& other) {
  if (pads_detail::IsPlayer(other) && canvasManager) canvasManager->OpenUpgradePanel();
}

void GarageOptions::OnTriggerExit(engine::Collider& other) {
  if (pads_detail::IsPlayer(other) && canvasManager) canvasManager->CloseUpgradePanel();
}
