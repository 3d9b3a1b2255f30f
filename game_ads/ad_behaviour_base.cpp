#include "game_ads/ad_behaviour_base.h"

#include "engine/core/time.h"

engine::Routine AdBehaviourBase::Wait_ShowAd() {
  return ShowRoutine(std::static_pointer_cast<AdBehaviourBase>(shared_from_this()));
}

engine::Routine AdBehaviourBase::ShowRoutine(std::shared_ptr<AdBehaviourBase> self) {
  float timer = 0;
  while (true) {
    if (self->IsAdReady()) {
      // The result is applied when the ad is found ready, before it is shown.
      self->InvokeSuccess();
      self->ShowAd();
      co_return;
    }
    timer += engine::Time::deltaTime;
    if (timer >= 1.0f) {
      self->InvokeFail();
      co_return;
    }
    co_await engine::WaitForEndOfFrame{};
  }
}

bool AdBehaviourBase::TakeResult() {
  if (resultApplied_) return false;
  resultApplied_ = true;
  return true;
}
