#pragma once

// A button that shows the publisher's cross-promotion rewarded ad and pays 1000 money when it
// closes (whatever the result). The button is interactable only while an ad is at hand; it is
// checked every 0.2 s, starting 1 s after the first update.

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/event/event.h"

namespace engine {
class Button;
}
namespace Quorvex::CrossPromo {
class Rewarded;
}

class CoreRewardedAdsStatus : public engine::Behaviour {
 public:
  // Money paid when the ad closes.
  static constexpr std::int64_t kReward = 1000;

  engine::Ref<engine::Button> adButton;
  std::shared_ptr<Quorvex::CrossPromo::Rewarded> rewarded;

  // Shows the held ad.
  void AdShow();
  // Keeps the button's state: interactable while an ad is at hand.
  void ButtonController();
  // The framework's video service for "videoForCoins": not on this platform (logged).
  void WatchVideo();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Take(std::shared_ptr<Quorvex::CrossPromo::Rewarded> ad);
  engine::Event<bool>::Subscription paid_;
  bool interactable_ = true;
};
