#pragma once

// A rewarded-video request that grants money or a level. Found ready, it grants at once and then
// shows the video: "Bonus" adds multiplier x stationCount money (saved at once), "Bus" a bus
// level, "Ticket" a ticket level. Not ready within one second: the failed event, nothing granted.
// Each request grants at most once.

#include "game_ads/ad_behaviour_base.h"
#include "game_ads/request_models.h"

class MultiplyRewardAdBehaviour : public AdBehaviourBase {
 public:
  MultiplyRewardAdBehaviour(MultiplyRewardAdResponse model, bool applyAfter)
      : AdBehaviourBase(applyAfter), Model(std::move(model)) {}

  MultiplyRewardAdResponse Model;

  bool IsAdReady() override;
  void InvokeSuccess() override;
  void InvokeFail() override;

 protected:
  void ShowAd() override;
};
