#pragma once

// An interstitial request: shows the SDK's interstitial for the placement "Interstitial"; success
// and failure both raise AdsBroker::InterstitialAdFinished, once per request.

#include "game_ads/ad_behaviour_base.h"
#include "game_ads/request_models.h"

class InterstitialAdBehaviour : public AdBehaviourBase {
 public:
  explicit InterstitialAdBehaviour(CommonAdResponse model) : AdBehaviourBase(true), Model(std::move(model)) {}

  CommonAdResponse Model;

  bool IsAdReady() override;
  void InvokeSuccess() override;
  void InvokeFail() override;

 protected:
  void ShowAd() override;
};
