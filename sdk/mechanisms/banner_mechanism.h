#pragma once

// Keeps one banner at the bottom of the screen while the game wants one: the mediation
// provider's, or every N-th turn ("NimboBannerInterval") a cross-promotion banner, refreshed
// every "BannerRefreshTime" seconds of real time (20 by default). Hidden while a full-screen ad
// is on screen and brought back afterwards. Both parameters are read from the remote
// configuration only, at every show.
//
// A component on the SDK's child object "BannerMechanism"; main thread only.

#include <cstdint>
#include <functional>
#include <memory>

#include "sdk/ad_mechanisms.h"
#include "sdk/mechanisms/mechanism_support.h"

namespace Quorvex::CrossPromo {
class IAd;
}

namespace Talvex::Zeph {

class BannerMechanism : public IBannerMechanism {
 public:
  static constexpr const char* kRefreshTimeKey = "BannerRefreshTime";
  static constexpr const char* kIntervalKey = "NimboBannerInterval";
  static constexpr float kDefaultRefreshSeconds = 20;

  // The registered mechanism (the first one created), or null.
  static BannerMechanism* Instance() { return instance; }
  // The registered mechanism's bannerOnScreen; false without one.
  static bool BannerOnScreen() { return instance && instance->bannerOnScreen; }

  // BannerShown (of the contract) is raised when a cross-promotion banner reports that it is
  // shown; the facade turns it into BannerDisplayEvent.

  bool bannerOnScreen = false;
  bool bannerShouldBeShowed = false;
  bool interstitialOnScreen = false;
  bool nimboOnScreen = false;
  std::int32_t count = 0;
  std::int32_t interval = 0;
  // Real time since start at the last show, seconds.
  float timer = 0;
  float refreshTimer = 0;
  bool timerRunning = false;
  float nimboBannerTime = 0;
  bool bannerQueued = false;
  std::shared_ptr<Quorvex::CrossPromo::IAd> currentlyDisplayedCrossPromoBanner;

  IAdsProvider* AdsProvider() const { return adsProvider_; }
  // Moves the provider's banner announcement from the previous provider to this one.
  void SetAdsProvider(IAdsProvider* provider) override;

  // Does nothing before the ads have started, while a banner or a full-screen ad is on screen.
  void ShowBanner() override;
  // userAction: the game no longer wants a banner (else it is hidden for a refresh or an ad).
  void HideBanner(bool userAction) override;
  // A full-screen ad is about to be shown: the banner goes.
  void FullscreenAdShowed() override;
  // The full-screen ad ended: the banner comes back when the game still wants it.
  void AfterFullscreenAd();
  // The provider announces its banner: during a cross-promotion turn it is hidden again.
  void CatchBanner();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static inline BannerMechanism* instance = nullptr;
  void ReadRefreshTime();
  void ReadInterval();
  void ReloadBanners();
  engine::Routine BannerQueue();

  IAdsProvider* adsProvider_ = nullptr;
  engine::Event<>::Subscription providerSubscription_;
  engine::Event<>::Subscription shownSubscription_;
  bool shownAttached_ = false;
  std::function<void()> unsubscribeFullscreen_;
  AliveToken alive_;
  friend struct BannerMechanismReset;
};

}  // namespace Talvex::Zeph
