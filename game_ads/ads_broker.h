#pragma once

// The results of the game's ad requests, as static events carrying the request's model.
// Subscribing and removing are safe from any thread (a compare-and-swap of the handler list);
// each Invoke... raises its event when it has subscribers. Nothing in the game subscribes.

#include "engine/event/event.h"
#include "game_ads/request_models.h"

class AdsBroker {
 public:
  static inline engine::Event<const MultiplyRewardAdResponse&> AdsMultiplyRewardSuccess;
  static inline engine::Event<const MultiplyRewardAdResponse&> AdsMultiplyRewardFailed;
  static inline engine::Event<const FakeUnlockRewardAdResponse&> FakeUnlockRewardSuccess;
  static inline engine::Event<const FakeUnlockRewardAdResponse&> FakeUnlockRewardFailed;
  static inline engine::Event<const CommonAdResponse&> EarnSoftCurrRewardSuccess;
  static inline engine::Event<const CommonAdResponse&> EarnSoftCurrRewardFailed;
  static inline engine::Event<const CommonAdResponse&> InterstitialAdFinished;

  static void InvokeAdsMultiplyRewardSuccess(const MultiplyRewardAdResponse& model) {
    Raise(AdsMultiplyRewardSuccess, model);
  }
  static void InvokeAdsMultiplyRewardFailed(const MultiplyRewardAdResponse& model) {
    Raise(AdsMultiplyRewardFailed, model);
  }
  static void InvokeFakeUnlockRewardSuccess(const FakeUnlockRewardAdResponse& model) {
    Raise(FakeUnlockRewardSuccess, model);
  }
  static void InvokeFakeUnlockRewardFailed(const FakeUnlockRewardAdResponse& model) {
    Raise(FakeUnlockRewardFailed, model);
  }
  static void InvokeEarnSoftCurrRewardSuccess(const CommonAdResponse& model) {
    Raise(EarnSoftCurrRewardSuccess, model);
  }
  static void InvokeEarnSoftCurrRewardFailed(const CommonAdResponse& model) {
    Raise(EarnSoftCurrRewardFailed, model);
  }
  static void InvokeInterstitialAdFinished(const CommonAdResponse& model) {
    Raise(InterstitialAdFinished, model);
  }

 private:
  template <class Model>
  static void Raise(const engine::Event<const Model&>& event, const Model& model) {
    if (!event.empty()) event.Raise(model);
  }
};
