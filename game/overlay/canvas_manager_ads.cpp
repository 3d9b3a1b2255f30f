// CanvasManager's ad hooks: the interstitial timers, the bonus button's timer and the video
// requests it hands to the ads manager.

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "game/overlay/canvas_manager.h"
#include "game_ads/ads_manager.h"
#include "game_ads/interstitial_ad_behaviour.h"
#include "game_ads/multiply_reward_ad_behaviour.h"
#include "sdk/zeph_sdk.h"
#include "toolkit/events/vantor_game_event.h"

using Talvex::Zeph::ZephSDK;

// Success, failure and cancellation all close the upgrade panel, so it can't stay open after any
// of the three results. The flag guards against a second call, which would register the handlers
// again.
void CanvasManager::SubscribeVideoResults() {
  if (videoResultsSubscribed_) return;
  videoResultsSubscribed_ = true;
  ZephSDK::VideoSuccessEvent.Subscribe(this, &CanvasManager::CloseUpgradePanel);
  ZephSDK::VideoFailEvent.Subscribe(this, &CanvasManager::CloseUpgradePanel);
  ZephSDK::VideoCancelEvent.Subscribe(this, &CanvasManager::CloseUpgradePanel);
}

void CanvasManager::OnDestroy() {
  // The events are static and outlive this object, so they must drop it here; the flag skips the
  // work when nothing was registered.
  if (!videoResultsSubscribed_) return;
  ZephSDK::VideoSuccessEvent.UnsubscribeAll(this);
  ZephSDK::VideoFailEvent.UnsubscribeAll(this);
  ZephSDK::VideoCancelEvent.UnsubscribeAll(this);
}

// Two modes. With temp, it counts countDownTime up to 45 in one-second waits, then requests an
// interstitial. Without temp it never waits: it requests one only if enough time has passed since
// unloadTimer.
engine::Routine CanvasManager::CountDownTimer(bool temp) {
  if (temp) {
    while (countDownTime < 45) {
      co_await engine::WaitForSeconds{1};
      countDownTime += 1;
    }
    // After this, the other mode stays quiet until Time::time exceeds 90.
    unloadTimer = 60;
    AdsShower();
    co_return;
  }
  const float now = engine::Time::time;
  // With unloadTimer at 100, a call at 130 does nothing, while one at 131 requests an ad and
  // stores 131.
  if (now > unloadTimer + 30) {
    AdsShower();
    unloadTimer = now;
  }
}

engine::Routine CanvasManager::CountDownTimerBonus() {
  if (watchAds && watchAds->gameObject().activeSelf()) co_return;
  while (bonusTime < 70) {
    co_await engine::WaitForSeconds{1};
    bonusTime += 1;
  }
  // Reset so that the next wait counts the full 70 seconds again.
  bonusTime = 0;
  if (watchAds) watchAds->gameObject().SetActive(true);
}

void CanvasManager::MoneyFlow() {
  StartCoroutine(CountDownTimer(false));
  if (spawnMoney) {
    engine::GameObject& copy = engine::Instantiate(spawnMoney, moneyContainer.get());
    // The effect is brief; without this every delivery would leave a copy behind.
    engine::Destroy(&copy, 1.0f);
  }
}

void CanvasManager::BonusWatchAdsButtonReset() {
  // Hide first: CountDownTimerBonus ends at once if it finds the button still active, and the
  // button would never be timed.
  if (watchAds) watchAds->gameObject().SetActive(false);
  StartCoroutine(CountDownTimerBonus());
}

void CanvasManager::AdsShower() {
  CommonAdResponse model;
  model.placement = "RB_Interstitial";
  model.RewardAmount = 0;
  model.GainType = RewardedAdGainType::Null;
  model.isSuccess = true;
  AdsManager::SetAdBehavior(std::make_shared<InterstitialAdBehaviour>(std::move(model)));
}

namespace {

void RequestVideo(std::int32_t multiplier, const char* placement, const char* type) {
  MultiplyRewardAdResponse model;
  model.multiplier = multiplier;
  model.placement = placement;
  model.type = type;
  AdsManager::SetAdBehavior(std::make_shared<MultiplyRewardAdBehaviour>(std::move(model), true));
}

}  // namespace

void CanvasManager::RewardedAdBonus() { RequestVideo(200, "RV_Bonus", "Bonus"); }

void CanvasManager::RewardedAdBus() { RequestVideo(0, "RV_BusUpgrade", "Bus"); }

void CanvasManager::RewardedAdTicket() {
  RequestVideo(0, "RV_TicketUpgrade", "Ticket");
  if (seatUpgrade) seatUpgrade->Raise();
}
