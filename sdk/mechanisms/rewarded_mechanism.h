#pragma once

// Serves the game's rewarded videos from the mediation provider or from the publisher's
// cross-promotion rewarded ads, by the remote parameter "NimboRewardedInterval" N (as the
// interstitial mechanism: below 0 mediation only, 0 cross-promotion as replacement, above 0
// every N-th video). Every report goes through the six overridable On...Event operations.
// Failures are reported one frame late, never inside ShowRewarded.
//
// A component on the SDK's child object "RewardedMechanism"; main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "sdk/ad_mechanisms.h"
#include "sdk/mechanisms/mechanism_support.h"

namespace Quorvex::CrossPromo {
class Rewarded;
}

namespace Talvex::Zeph {

class RewardedMechanism : public IRewardedMechanism {
 public:
  static constexpr const char* kIntervalKey = "NimboRewardedInterval";

  std::int32_t normalAdsCounter = 0;
  std::int32_t cpRewardedInterval = -1;
  std::shared_ptr<Quorvex::CrossPromo::Rewarded> cpRewarded;
  std::string lastPlacement;

  void Initialize() override;
  // Reads "NimboRewardedInterval": empty changes nothing; not a 32-bit integer sets -1; a
  // positive interval preloads a cross-promotion rewarded ad.
  void GetConfiguration();
  // Only the first provider set takes effect.
  void SetAdsProvider(IAdsProvider* provider) override;
  IAdsProvider* adsProvider() const { return adsProvider_; }

  // With a provider exactly its answer; without one, whether a cross-promotion ad is held or
  // can be had.
  bool IsRewardedReady(const std::string& placement) override;
  // Whether the provider's video is on screen (false without a provider).
  bool IsRewardedShowed() override;
  void ShowRewarded(const std::string& placement) override;

  void OnDestroy() override;

 protected:
  virtual void OnVideoCachedSuccessfulEvent() { VideoCachedSuccessfulEvent.Raise(); }
  virtual void OnVideoDisplayEvent(const std::string& placement) { VideoDisplayEvent.Raise(placement); }
  virtual void OnVideoSuccessEvent() { VideoSuccessEvent.Raise(); }
  virtual void OnVideoFailEvent(const std::string& placement) { VideoFailEvent.Raise(placement); }
  virtual void OnVideoCanceledEvent() { VideoCanceledEvent.Raise(); }
  virtual void OnVideoClickEvent() { VideoClickEvent.Raise(); }

 private:
  void LoadCpRewarded();
  void DestroyCpRewarded();
  bool ShowCpRewarded();
  engine::Routine CpHiddenAfterFrame();
  engine::Routine CpFailAfterFrame();
  engine::Routine WaitBeforeFail();

  IAdsProvider* adsProvider_ = nullptr;
  RemoteConfigHook remoteConfig_;
  CrossPromoAdHook cpHook_;
  AliveToken alive_;
};

}  // namespace Talvex::Zeph
