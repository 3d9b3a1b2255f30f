#include "game/overlay/canvas_manager.h"

#include <charconv>
#include <string>

#include "engine/app/application.h"
#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/graphics/color.h"
#include "engine/settings/stored_settings.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/kit/panel_fade.h"
#include "game/overlay/studio_site.h"
#include "game/pads/money_sprite_launch.h"
#include "game/progress/character.h"
#include "game/seats/passenger_panel.h"
#include "game/seats/seat_status.h"
#include "toolkit/events/vantor_game_event.h"

namespace {

// The default text form of a float: the shortest text that reads back as the same float (5 -> "5").
std::string FloatText(float value) {
  char buf[32];
  auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
  if (label) label->text = std::move(text);
}

void SetShown(engine::Button* button, bool shown) {
  if (button && button->gameObject().activeSelf() != shown) button->gameObject().SetActive(shown);
}

void Raise(const std::shared_ptr<Vantor::Vantor_GameEvent>& event) {
  if (event) event->Raise();
}

void OpenPage(const std::optional<std::string>& url) {
  if (url) engine::Application::OpenURL(*url);  // StudioSite logged why there is none
}

}  // namespace

void CanvasManager::Start() {
  // 1. The progress holder, loaded when the scene was created.
  myCharacter = Character::Instance;
  if (!myCharacter)
    engine::Debug::LogError("CanvasManager: no Character in the scene; the overlay shows no progress");
  // The seat state of the player's bus; a scene without a "Player" has an empty passenger panel.
  if (engine::GameObject* player = engine::Scene::FindWithTag("Player"))
    myStatus = player->GetComponent<SeatStatus>();

  // 2. The upgrade panel closes whenever a rewarded video ends.
  SubscribeVideoResults();

  // 3. The clicks.
  BindButtons();

  // 4. Every panel hidden at once, letting touches through (the passenger panel too: a hidden
  // panel takes no touches).
  for (engine::CanvasGroup* panel : {upgradePanel.get(), passengerPanel.get(), settingsPanel.get()})
    if (panel) game::kit::HidePanelNow(*panel);

  // The sound as the player left it in an earlier run.
  if (myListener && engine::StoredSettings::HasKey(kSoundOnKey))
    myListener->SetEnabled(engine::StoredSettings::GetInt(kSoundOnKey, 1) != 0);
  ShowSoundState();

  // 5. The name and the money.
  if (myCharacter) {
    SetText(cName, myCharacter->cName);
    SetText(moneyText, std::to_string(myCharacter->myMoney));
  }

  // 6. The upgrade rows and the passenger panel; then the start-up interstitial and bonus timers.
  UpdateUI();
  UpdatePassengerPanel();
  StartCoroutine(CountDownTimer(true));
  StartCoroutine(CountDownTimerBonus());
}

void CanvasManager::MoneySpriteLaunch(engine::Transform* target) { ::MoneySpriteLaunch(*this, target); }

void CanvasManager::UpdatePassengerPanel() {
  if (myStatus) ::UpdatePassengerPanel(*this, *myStatus);
}

void CanvasManager::BindButtons() {
  struct Binding {
    engine::Button* button;
    void (CanvasManager::*action)();
  };
  const Binding bindings[] = {
      {openUpgrade.get(), &CanvasManager::OpenUpgradePanel},
      {closeUpgrade.get(), &CanvasManager::CloseUpgradePanel},
      {busUpgrade.get(), &CanvasManager::UpgradeSeat},
      {ticketUpgrade.get(), &CanvasManager::UpgradeTicket},
      {settingsButton.get(), &CanvasManager::SettingPanel},
      {settingsButtonClose.get(), &CanvasManager::CloseSettingPanel},
  };
  for (const Binding& b : bindings)
    if (b.button) b.button->onClick.Subscribe(this, b.action);
}

void CanvasManager::LateUpdate() {
  if (dBar && myCharacter)
    dBar->fillAmount =
        static_cast<float>(myCharacter->experience) / static_cast<float>(myCharacter->experienceToNextLevel);
}

void CanvasManager::UpdateUpgradeRow(int level, int price, engine::Button* moneyButton,
                                     engine::Button* videoButton) {
  const bool belowCap = level < Character::kMaxLevel;
  const bool affordable = belowCap && myCharacter->myMoney >= price;
  if (affordable) SetShown(videoButton, false);
  if (moneyButton) {
    moneyButton->interactable = affordable;
    if (engine::Image* image = moneyButton->image())
      image->color = affordable ? engine::Color::green() : engine::Color::white();
  }
  // Below the cap but not affordable: the video gets the level instead.
  if (!affordable) SetShown(videoButton, belowCap);
}

void CanvasManager::UpdateUI() {
  if (!myCharacter) return;
  Character& c = *myCharacter;
  UpdateUpgradeRow(c.busLevel, c.BusUpgradePrice(), busUpgrade.get(), busRV.get());
  UpdateUpgradeRow(c.ticketPriceUpgrade, c.TicketUpgradePrice(), ticketUpgrade.get(), ticketRV.get());
  SetText(ticketPrice, FloatText(c.TicketPrice()));
  SetText(dSkillText, std::to_string(c.driverSkill));
}

void CanvasManager::UpdatePrice() {
  if (!myCharacter) return;
  Character& c = *myCharacter;
  SetText(busUpgradePrice, c.busLevel < Character::kMaxLevel ? std::to_string(c.BusUpgradePrice()) : "MAX");
  SetText(ticketPricePrice,
          c.ticketPriceUpgrade < Character::kMaxLevel ? std::to_string(c.TicketUpgradePrice()) : "MAX");
  SetText(busUpgradeLevel, "Level " + std::to_string(c.busLevel));
  SetText(ticketPriceLevel, "Level " + std::to_string(c.ticketPriceUpgrade));
  SetText(busUpgradePriceRV, std::to_string(c.BusUpgradePrice()));
  SetText(ticketUpgradePriceRV, std::to_string(c.TicketUpgradePrice()));
  UpdateUI();
}

void CanvasManager::UpdateMoneyUI() {
  if (!myCharacter) return;
  SetText(moneyText, std::to_string(myCharacter->myMoney));
  UpdateUI();
}

void CanvasManager::OpenUpgradePanel() {
  UpdateUI();
  SetShown(openUpgrade.get(), false);
  SetShown(closeUpgrade.get(), true);
  UpdatePrice();
  Fade(upgradePanel.get(), true);
}

void CanvasManager::CloseUpgradePanel() {
  // The open button stays hidden: the panel is opened again from the garage pad.
  SetShown(closeUpgrade.get(), false);
  Fade(upgradePanel.get(), false);
}

void CanvasManager::UpgradeSeat() {
  if (!myCharacter) return;
  Character& c = *myCharacter;
  // The money button is only interactable when this holds; a call from elsewhere must not take
  // the price without giving the level.
  const int price = c.BusUpgradePrice();
  if (c.busLevel >= Character::kMaxLevel || c.myMoney < price) return;
  c.GetMoney(-static_cast<std::int64_t>(price));
  c.BusLevelUpgrade();  // the level and the save
  UpdateMoneyUI();
  UpdatePrice();
  Raise(seatUpgrade);
  UpdateUI();
}

void CanvasManager::UpgradeTicket() {
  if (!myCharacter) return;
  Character& c = *myCharacter;
  const int price = c.TicketUpgradePrice();
  if (c.ticketPriceUpgrade >= Character::kMaxLevel || c.myMoney < price) return;
  c.GetMoney(-static_cast<std::int64_t>(price));
  c.TicketUpgrade();
  UpdateMoneyUI();
  UpdatePrice();
  Raise(moneyUpgrade);
  UpdateUI();
}

void CanvasManager::HackMoney() {
  if (!myCharacter) return;
  myCharacter->GetMoney(1000);
  UpdateMoneyUI();
  Raise(moneyUpgrade);
}

void CanvasManager::SettingPanel() {
  SetShown(settingsButton.get(), false);
  Fade(settingsPanel.get(), true);
}

void CanvasManager::CloseSettingPanel() {
  SetShown(settingsButton.get(), true);
  Fade(settingsPanel.get(), false);
}

void CanvasManager::MusicToggle() {
  if (!myListener) {
    engine::Debug::LogWarning("CanvasManager: no audio listener to switch");
    return;
  }
  myListener->SetEnabled(!myListener->enabled());
  engine::StoredSettings::SetInt(kSoundOnKey, myListener->enabled() ? 1 : 0);
  ShowSoundState();
}

void CanvasManager::ShowSoundState() {
  if (myListener) SetText(soundLabel, myListener->enabled() ? "Sound: on" : "Sound: off");
}

void CanvasManager::ToS() { OpenPage(StudioSite::TermsOfService()); }

void CanvasManager::PP() { OpenPage(StudioSite::PrivacyPolicy()); }

void CanvasManager::Fade(engine::CanvasGroup* panel, bool show) {
  if (!panel) return;
  game::kit::FadePanel(*panel, show ? 1.0f : 0.0f, kFadeSeconds);
}
