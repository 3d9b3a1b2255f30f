#include "game_ads/ads_broker.h"

#include "engine/core/static_reset.h"

// Each run (and each test) starts without the subscribers of the one before.
static engine::StaticReset resetBroker([] {
  AdsBroker::AdsMultiplyRewardSuccess.Clear();
  AdsBroker::AdsMultiplyRewardFailed.Clear();
  AdsBroker::FakeUnlockRewardSuccess.Clear();
  AdsBroker::FakeUnlockRewardFailed.Clear();
  AdsBroker::EarnSoftCurrRewardSuccess.Clear();
  AdsBroker::EarnSoftCurrRewardFailed.Clear();
  AdsBroker::InterstitialAdFinished.Clear();
});
