#pragma once

// The show routine both of the game's ad behaviours share: poll the SDK for a ready ad for up to
// one second of game time, then apply the request's result and show the ad, or report failure.

#include <string>

#include "game_ads/i_ad_behaviour.h"

class AdBehaviourBase : public IAdBehaviour {
 public:
  bool ApplyAfter() const override { return applyAfter_; }
  void SetApplyAfter(bool value) override { applyAfter_ = value; }
  engine::Routine Wait_ShowAd() override;
  bool ResultApplied() const override { return resultApplied_; }

 protected:
  explicit AdBehaviourBase(bool applyAfter) : applyAfter_(applyAfter) {}
  // Asks the SDK to show the ad that was found ready.
  virtual void ShowAd() = 0;
  // Marks the result applied; false when it already was (the caller then applies nothing).
  bool TakeResult();

 private:
  static engine::Routine ShowRoutine(std::shared_ptr<AdBehaviourBase> self);
  bool applyAfter_;
  bool resultApplied_ = false;
};
