#pragma once

// The game's screen overlay, on the object tagged "GameController": money, ticket price, driver
// level and experience bar; the upgrade panel (a bus or a ticket level for money, or for a
// video) and the settings panel (sound on/off, terms of service, privacy policy).

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"

namespace engine {
class AudioListener;
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace Vantor {
class Vantor_GameEvent;
}

class Character;
class SeatStatus;

class CanvasManager : public engine::Behaviour {
 public:
  // Seconds each panel fade takes.
  static constexpr float kFadeSeconds = 0.2f;

  // Labels and bar, set by the scene.
  engine::Ref<engine::Text> cName, moneyText, ticketPrice;
  engine::Ref<engine::Image> dBar;  // experience bar: fill = experience / experienceToNextLevel
  engine::Ref<engine::Text> dSkillText;

  // Buttons, set by the scene.
  engine::Ref<engine::Button> watchAds;  // the bonus video
  engine::Ref<engine::Button> openUpgrade, closeUpgrade;
  engine::Ref<engine::Button> settingsButton, settingsButtonClose;
  engine::Ref<engine::Button> busUpgrade, ticketUpgrade;  // for money
  engine::Ref<engine::Button> busRV, ticketRV;            // for a video

  // Panels, set by the scene.
  engine::Ref<engine::CanvasGroup> upgradePanel, passengerPanel, settingsPanel;

  // Upgrade panel labels, set by the scene.
  engine::Ref<engine::Text> busUpgradePrice, ticketPricePrice;        // on the money buttons
  engine::Ref<engine::Text> busUpgradePriceRV, ticketUpgradePriceRV;  // on the video buttons
  engine::Ref<engine::Text> busUpgradeLevel, ticketPriceLevel;

  // Passengers on board by colour (the passenger panel), set by the scene.
  engine::Ref<engine::Text> redPersonCount, bluePersonCount, greenPersonCount, pinkPersonCount,
      orangePersonCount;

  // Switched off to mute all sound. Set by the scene.
  engine::Ref<engine::AudioListener> myListener;
  // The sound button's caption, "Sound: on" or "Sound: off". Set by the scene (optional).
  engine::Ref<engine::Text> soundLabel;
  // Stored setting of our own that keeps the sound switch across runs (1 on, 0 off).
  static constexpr const char* kSoundOnKey = "wendlow_sound_on";

  // Raised after a bus upgrade and after a ticket upgrade. Set by the scene.
  std::shared_ptr<Vantor::Vantor_GameEvent> seatUpgrade, moneyUpgrade;

  // The ad hooks' state: seconds counted by the start-up interstitial timer, the game time of
  // the last interstitial request, seconds counted by the bonus timer.
  float countDownTime = 0;
  float unloadTimer = 0;
  float bonusTime = 0;
  // The money effect a money flow makes, and where its copies go. Set by the scene.
  engine::Prefab spawnMoney;
  engine::Ref<engine::Transform> moneyContainer;

  // The progress holder, taken from Character::Instance at start.
  engine::Ref<Character> myCharacter;
  // The seat state of the player's bus (the object tagged "Player"), taken at start.
  engine::Ref<SeatStatus> myStatus;
  // Colour rows shown in the passenger panel, 0 to 5.
  std::int32_t activeSeatType = 0;
  // The flying money sprite and where its copies are made, set by the scene.
  engine::Prefab moneySpritePrefab;
  engine::Ref<engine::Transform> moneySpriteLauncher;

  // Refreshes the passenger panel from the seat state's colour counts.
  void UpdatePassengerPanel();
  // Launches a flying money sprite towards target; the copy is gone after 1 s.
  void MoneySpriteLaunch(engine::Transform* target);
  // The start step: finds the progress holder, binds the buttons, hides the panels, fills the
  // labels.
  void Start() override;
  // The experience bar, after every frame.
  void LateUpdate() override;

  // Refreshes both upgrade rows (money button state and colour, video button shown or hidden),
  // the ticket price label and the driver level label.
  void UpdateUI();
  // Refreshes the price and level labels, then UpdateUI().
  void UpdatePrice();
  // Money label = the money; then UpdateUI().
  void UpdateMoneyUI();

  // Shows the upgrade panel: fades it in over 0.2 s and lets it take touches at once.
  void OpenUpgradePanel();
  // Fades the upgrade panel out over 0.2 s; it stops taking touches at once.
  void CloseUpgradePanel();
  // Buys a bus level for money (the bus upgrade price), raises seatUpgrade. Does nothing at the
  // top level or when the money does not cover the price.
  void UpgradeSeat();
  // Buys a ticket level for money (the ticket upgrade price), raises moneyUpgrade. Does nothing
  // at the top level or when the money does not cover the price.
  void UpgradeTicket();
  // Adds 1000 money (a test entry point), raises moneyUpgrade.
  void HackMoney();

  // Hides the settings button and fades the settings panel in over 0.2 s; it takes touches.
  void SettingPanel();
  // Shows the settings button and fades the settings panel out over 0.2 s; no touches.
  void CloseSettingPanel();
  // Mutes all sound (the audio listener off) or restores it; the choice is stored for the next
  // run and shown on the sound button.
  void MusicToggle();
  // Opens the studio's terms of service in the system browser.
  void ToS();
  // Opens the studio's privacy policy in the system browser.
  void PP();

  // ---- The ad hooks ----
  // A money flow (the money-fly event): the interstitial check of CountDownTimer(false), and a
  // copy of spawnMoney under moneyContainer (gone after 1 s).
  void MoneyFlow();
  // Hides the bonus button and starts its 70 s timer again.
  void BonusWatchAdsButtonReset();
  // An interstitial request ("RB_Interstitial").
  void AdsShower();
  // Rewarded videos: the bonus money (200 x stations), a bus level, a ticket level (then
  // seatUpgrade is raised).
  void RewardedAdBonus();
  void RewardedAdBus();
  void RewardedAdTicket();
  // temp true (once, at start): the first interstitial 45 s after the start. temp false (a money
  // flow): an interstitial when more than 30 s of game time have passed since the last request.
  engine::Routine CountDownTimer(bool temp);
  // Shows the bonus button after 70 s (unless it is shown already).
  engine::Routine CountDownTimerBonus();

  void OnDestroy() override;

 private:
  void BindButtons();
  void UpdateUpgradeRow(int level, int price, engine::Button* moneyButton, engine::Button* videoButton);
  void Fade(engine::CanvasGroup* panel, bool show);
  void ShowSoundState();
  void SubscribeVideoResults();
  bool videoResultsSubscribed_ = false;
};
