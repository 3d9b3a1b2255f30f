#include "game_ads/multiply_reward_ad_behaviour.h"

#include "engine/core/log.h"
#include "game/progress/character.h"
#include "game_ads/ads_broker.h"
#include "game_ads/ads_sdk.h"

bool MultiplyRewardAdBehaviour::IsAdReady() {
  engine::Debug::Log("Ad is Ready");
  return AdsSdk::Current().IsRewardedReady(Model.placement);
}

void MultiplyRewardAdBehaviour::InvokeSuccess() {
  if (!TakeResult()) return;
  AdsBroker::InvokeAdsMultiplyRewardSuccess(Model);
  Character* character = Character::Instance.get();
  if (!character) return;
  if (Model.type == "Bonus") {
    // Written directly, without the money event (the label shows it at its next refresh), but
    // saved at once: a kill before the next save point would otherwise lose the reward.
    character->myMoney += static_cast<std::int64_t>(Model.multiplier) * character->stationCount;
    character->SaveGame();
  } else if (Model.type == "Bus") {
    character->BusLevelUpgrade();
  } else if (Model.type == "Ticket") {
    character->TicketUpgrade();
  }
}

void MultiplyRewardAdBehaviour::InvokeFail() { AdsBroker::InvokeAdsMultiplyRewardFailed(Model); }

void MultiplyRewardAdBehaviour::ShowAd() { AdsSdk::Current().ShowRewarded(Model.placement); }
