#include "game/pads/level_pad.h"

#include "engine/physics/collider.h"
#include "game/pads/detail/pad_panel.h"
#include "game/progress/character.h"
#include "toolkit/events/vantor_game_event.h"

void LevelPad::Start() { myCharacter = Character::Instance; }

void LevelPad::OnTriggerEnter(engine::Collider& other) {
  if (pads_detail::IsPlayer(other)) ActivateCanvas();
}

void LevelPad::OnTriggerExit(engine::Collider& other) {
  if (pads_detail::IsPlayer(other)) pads_detail::FadePanel(myUpgradeCanvas.get(), 0);
}

void LevelPad::ActivateCanvas() {
  if (!myCharacter) return;
  Character& c = *myCharacter;
  pads_detail::ShowOffer(seatUpgradeButton.get(), moneyText.get(), c.myMoney, (c.*level_.price)(),
                         c.*level_.level);
  pads_detail::FadePanel(myUpgradeCanvas.get(), 1);
}

void LevelPad::UpgradeSeat() {
  if (!myCharacter) return;
  Character& c = *myCharacter;
  const std::int32_t price = (c.*level_.price)();
  // The button is only interactable when the level can be bought, but the money may have gone
  // down since the panel was refreshed: never pay beyond the balance.
  if (c.myMoney < price || !pads_detail::CanBuyLevel(c.*level_.level)) return;
  c.GetMoney(-price);
  (c.*level_.upgrade)();
  ActivateCanvas();
  if (const auto& event = upgraded()) event->Raise();
}
