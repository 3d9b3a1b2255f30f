/*
 * Both outcomes pass through TakeResult, so a late close or fail event from the SDK cannot report
 * a request twice.
 */
#include "game_ads/interstitial_ad_behaviour.h"

#include "engine/core/log.h"
#include "game_ads/ad_constants.h"
#include "game_ads/ads_broker.h"
#include "game_ads/ads_sdk.h"

bool InterstitialAdBehaviour::IsAdReady() {
  engine::Debug::Log("Ad is Ready");
  // Uses the fixed placement; the one in Model goes only to the broker's event.
  return AdsSdk::Current().IsInterstitialReady(AdConstants::Interstitial);
}

void InterstitialAdBehaviour::InvokeSuccess() {
  if (TakeResult()) AdsBroker::InvokeInterstitialAdFinished(Model);
}

void InterstitialAdBehaviour::InvokeFail() {
  if (TakeResult()) AdsBroker::InvokeInterstitialAdFinished(Model);
}

void InterstitialAdBehaviour::ShowAd() { AdsSdk::Current().ShowInterstitial(AdConstants::Interstitial); }
