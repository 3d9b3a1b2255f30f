#include "game/pads/city_opener.h"

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/pads/detail/pad_panel.h"
#include "game/pads/money_sprite_launch.h"
#include "game/progress/character.h"
#include "toolkit/events/vantor_game_event.h"

namespace {
constexpr float kPanelDestroySeconds = 0.05f;
}

void CityOpener::Start() {
  pads_detail::HidePanelNow(myCanvas.get());
  switch (toAccess) {
    case CityEnumSelect::cityThree:
      toAccesCityNumber = 3;
      break;
    case CityEnumSelect::cityFour:
      toAccesCityNumber = 4;
      break;
    case CityEnumSelect::cityFive:
      toAccesCityNumber = 5;
      break;
    default:
      break;  // the scene's number stands
  }
  CheckCityStatus(toAccesCityNumber);
}

bool CityOpener::IsOpen(const Character& character, std::int32_t cityCode) {
  switch (cityCode) {
    case 3:
      return character.city3 == 1;
    case 4:
      return character.city4 == 1;
    case 5:
      return character.city5 == 1;
    default:
      return false;
  }
}

std::int32_t* CityOpener::RemainingCost(Character& character, std::int32_t cityCode) {
  switch (cityCode) {
    case 3:
      return &character.yellowCity;
    case 4:
      return &character.orangeCity;
    case 5:
      return &character.pinkCity;
    default:
      return nullptr;
  }
}

void CityOpener::CheckCityStatus(std::int32_t cityCode) {
  Character* character = Character::Instance.get();
  if (!character || !IsOpen(*character, cityCode)) return;
  if (myCanvas) engine::Destroy(&myCanvas->gameObject(), kPanelDestroySeconds);
  for (const auto& object : destroyAfterUnlock)
    if (object) engine::Destroy(object.get());
}

void CityOpener::ActivateCanvas(bool temp, std::int32_t cityCode) {
  if (myCanvas) {
    const float to = temp ? 1.0f : 0.0f;
    if (myCanvas->alpha != to)
      pads_detail::FadePanel(myCanvas.get(), to);
    else {
      // Already there, but a fade the other way may still be running (the bus left the zone
      // within 0.2 s of entering it): stop it, or it would leave the panel in the wrong state.
      engine::Tween::Cancel(myCanvas->gameObject());
      myCanvas->blocksRaycasts = temp;
    }
  }
  Character* character = Character::Instance.get();
  if (!character) return;
  if (std::int32_t* remaining = RemainingCost(*character, cityCode))
    if (coinText) coinText->text = pads_detail::Decimal(*remaining);
}

void CityOpener::TakeCityStatus(std::int32_t cityCode) {
  Character* character = Character::Instance.get();
  if (!character) return;
  // An open district is paid for: while the zone still lives (it may outlast the barriers) the
  // bus standing in it must neither pay again nor count the district a second time.
  if (IsOpen(*character, cityCode)) return;

  ++modNumber;
  if (std::int32_t* remaining = RemainingCost(*character, cityCode)) {
    if (*remaining > 0 && character->myMoney >= 1) {
      character->myMoney -= 1;
      *remaining -= 1;
      if (modNumber >= kStepsPerSprite) {
        modNumber = 0;
        LaunchMoneySprite();
      }
    }
    // Read before BuyCity(): it may destroy the label's panel at the end of the frame.
    const std::int32_t left = *remaining;
    if (left <= 0) BuyCity();
    if (coinText) coinText->text = pads_detail::Decimal(left);
  }
  if (moneyUpdate) moneyUpdate->Raise();
  character->SaveGame();
}

void CityOpener::BuyCity() {
  Character* character = Character::Instance.get();
  if (!character || IsOpen(*character, toAccesCityNumber)) return;
  character->ChunkSave(toAccesCityNumber, 1);
  // A chunk number other than 3, 4 or 5 opens nothing, so nothing is counted either.
  if (!IsOpen(*character, toAccesCityNumber)) return;
  character->tileCount += 1;
  character->SaveGame();
  CheckCityStatus(toAccesCityNumber);
}

void CityOpener::LaunchMoneySprite() {
  if (cm) MoneySpriteLaunch(*cm, target.get());
}
