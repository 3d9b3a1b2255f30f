/*
 * Chooses for each rewarded request between the mediation provider and a cross-promotion ad, and
 * turns the outcome of either into the same On...Event calls. ShowRewarded compares the configured
 * interval with the count of mediation videos since the last cross-promotion one. One
 * cross-promotion ad is held at a time: after it hides or fails, a coroutine reports, destroys it
 * and tries to load the next. Callbacks pass through the alive token, so they do nothing once the
 * mechanism is gone.
 */
#include "sdk/mechanisms/rewarded_mechanism.h"

#include "crosspromo/rewarded.h"
#include "sdk/mechanisms/mechanism_environment.h"
#include "sdk/mediation/ads_provider.h"

namespace Talvex::Zeph {

using Quorvex::CrossPromo::AdUnit;

void RewardedMechanism::Initialize() {
  remoteConfig_.Attach(alive_.Guard([this] { GetConfiguration(); }));
}

void RewardedMechanism::GetConfiguration() {
  const std::string text = MechanismEnvironment::Current().GetParameter(kIntervalKey);
  if (text.empty()) return;
  cpRewardedInterval = ParseInt32(text).value_or(-1);
  if (cpRewardedInterval > 0 && !cpRewarded) LoadCpRewarded();
}

void RewardedMechanism::SetAdsProvider(IAdsProvider* provider) {
  if (adsProvider_ || !provider) return;
  adsProvider_ = provider;
  provider->VideoCachedSuccessfulEvent.Subscribe(alive_.Guard([this] { OnVideoCachedSuccessfulEvent(); }));
  provider->VideoDisplayEvent.Subscribe(
      alive_.Guard([this](const std::string& placement) { OnVideoDisplayEvent(placement); }));
  provider->VideoSuccessEvent.Subscribe(alive_.Guard([this] { OnVideoSuccessEvent(); }));
  provider->VideoFailEvent.Subscribe(
      alive_.Guard([this](const std::string& placement) { OnVideoFailEvent(placement); }));
  provider->VideoCaneceledEvent.Subscribe(alive_.Guard([this] { OnVideoCanceledEvent(); }));
  provider->VideoClickEvent.Subscribe(alive_.Guard([this] { OnVideoClickEvent(); }));
}

bool RewardedMechanism::IsRewardedReady(const std::string& placement) {
  if (adsProvider_) return adsProvider_->IsVideoAvailable(placement);
  if (cpRewarded) return true;
  LoadCpRewarded();
  return cpRewarded != nullptr;
}

bool RewardedMechanism::IsRewardedShowed() { return adsProvider_ && adsProvider_->IsVideoShowed(); }

void RewardedMechanism::ShowRewarded(const std::string& placement) {
  lastPlacement = placement;
  const std::int32_t n = cpRewardedInterval;
  // With n = 2 the counter goes from 0 to 1 on a mediation video, then 1 + 1 >= 2 makes the next
  // request cross-promotion, which resets it. When no such ad can be had, mediation serves if it
  // is ready and the counter keeps growing, so the following request tries again.
  if (n > 0 && normalAdsCounter + 1 >= n && ShowCpRewarded()) return;
  if (adsProvider_ && adsProvider_->IsVideoAvailable(placement)) {
    ++normalAdsCounter;
    adsProvider_->ShowVideo(placement);
    return;
  }
  // Replacement when mediation has nothing, whatever the counter says; a negative n rules it out.
  if (n >= 0 && ShowCpRewarded()) return;
  StartCoroutine(WaitBeforeFail());
}

bool RewardedMechanism::ShowCpRewarded() {
  if (!cpRewarded) LoadCpRewarded();
  if (!cpRewarded) return false;
  normalAdsCounter = 0;
  cpRewarded->Show();
  return true;
}

void RewardedMechanism::LoadCpRewarded() {
  if (cpRewardedInterval < 0) return;
  // Only an ad of the Rewarded kind carries the reward flag; anything else is not used.
  auto ad = std::dynamic_pointer_cast<Quorvex::CrossPromo::Rewarded>(
      MechanismEnvironment::Current().GetCrossPromoAd(AdUnit::Rewarded));
  if (!ad) return;
  // Callers make sure no ad is held at this point, because Attach would overwrite the
  // subscriptions of the old one.
  cpRewarded = std::move(ad);
  cpHook_.Attach(*cpRewarded, alive_.Guard([this] { OnVideoClickEvent(); }),
                 alive_.Guard([this] { OnVideoDisplayEvent(lastPlacement); }),
                 alive_.Guard([this] { StartCoroutine(CpHiddenAfterFrame()); }),
                 alive_.Guard([this] { StartCoroutine(CpFailAfterFrame()); }));
}

// Detaches before Destroy so that events raised while destroying do not reach the mechanism.
void RewardedMechanism::DestroyCpRewarded() {
  if (!cpRewarded) return;
  cpHook_.Detach(*cpRewarded);
  if (!cpRewarded->IsDestroyed()) cpRewarded->Destroy();
  cpRewarded.reset();
}

// The reward flag is read before the ad is destroyed, and the game hears the outcome before the
// next ad is loaded.
engine::Routine RewardedMechanism::CpHiddenAfterFrame() {
  co_await engine::WaitForEndOfFrame{};
  if (cpRewarded && cpRewarded->GrantReward())
    OnVideoSuccessEvent();
  else
    OnVideoCanceledEvent();
  DestroyCpRewarded();
  LoadCpRewarded();
}

engine::Routine RewardedMechanism::CpFailAfterFrame() {
  co_await engine::WaitForEndOfFrame{};
  OnVideoFailEvent(lastPlacement);
  DestroyCpRewarded();
  LoadCpRewarded();
}

engine::Routine RewardedMechanism::WaitBeforeFail() {
  co_await engine::WaitForEndOfFrame{};
  OnVideoFailEvent(lastPlacement);
}

void RewardedMechanism::OnDestroy() {
  remoteConfig_.Detach();
  if (cpRewarded) cpHook_.Detach(*cpRewarded);
}

}  // namespace Talvex::Zeph
