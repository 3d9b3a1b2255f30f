/*
 * Shows, times and hides the one banner, choosing its source anew at each show. ShowBanner rereads
 * both parameters, takes a cross-promotion or provider turn by the running count and starts the
 * timer that Update watches. bannerShouldBeShowed carries the game's wish across refreshes and
 * full-screen ads, while bannerOnScreen tells what is up now. A cross-promotion banner is held
 * between shows until its summed screen time passes the refresh time.
 */
#include "sdk/mechanisms/banner_mechanism.h"

#include <string>

#include "crosspromo/i_ad.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "framework/logger/log.h"
#include "sdk/mechanisms/mechanism_environment.h"
#include "sdk/mediation/ads_provider.h"

namespace Talvex::Zeph {

using Quorvex::Log;
using Quorvex::CrossPromo::AdUnit;

struct BannerMechanismReset {
  static void Run() { BannerMechanism::instance = nullptr; }
};
static engine::StaticReset resetBanner([] { BannerMechanismReset::Run(); });

void BannerMechanism::Awake() {
  if (!instance) instance = this;
  unsubscribeFullscreen_ =
      MechanismEnvironment::Current().SubscribeFullscreenAdEnd(alive_.Guard([this] { AfterFullscreenAd(); }));
}

void BannerMechanism::OnDestroy() {
  if (instance == this) instance = nullptr;
  if (unsubscribeFullscreen_) unsubscribeFullscreen_();
  unsubscribeFullscreen_ = nullptr;
  if (currentlyDisplayedCrossPromoBanner && shownAttached_)
    currentlyDisplayedCrossPromoBanner->Shown.Unsubscribe(shownSubscription_);
}

void BannerMechanism::SetAdsProvider(IAdsProvider* provider) {
  // The old subscription goes before the pointer is replaced, or the previous provider could still
  // trigger CatchBanner.
  if (adsProvider_) adsProvider_->BannerShowEvent.Unsubscribe(providerSubscription_);
  adsProvider_ = provider;
  if (provider)
    providerSubscription_ = provider->BannerShowEvent.Subscribe(alive_.Guard([this] { CatchBanner(); }));
}

void BannerMechanism::ReadRefreshTime() {
  const std::string text = MechanismEnvironment::Current().GetRemoteParameter(kRefreshTimeKey);
  if (text.empty()) {
    refreshTimer = kDefaultRefreshSeconds;
    return;
  }
  std::string error;
  if (std::optional<float> seconds = ParseFloat(text, &error)) {
    refreshTimer = *seconds;
  } else {
    Log::Warning("nimbo banner time refresh parse error: " + error);
  }
  // Unparsable text leaves refreshTimer as it was: 45 stays 45, while the initial 0 becomes 20
  // here, as does a configured 0.
  if (refreshTimer == 0) refreshTimer = kDefaultRefreshSeconds;
}

void BannerMechanism::ReadInterval() {
  const std::string text = MechanismEnvironment::Current().GetRemoteParameter(kIntervalKey);
  if (text.empty()) {
    interval = 0;
    return;
  }
  std::string error;
  if (std::optional<std::int32_t> n = ParseInt32(text, &error)) {
    interval = *n;
  } else {
    // Unlike the refresh time, a bad interval does not keep the earlier value: 0 turns
    // cross-promotion and refreshes off.
    interval = 0;
    Log::Warning("ziv banner config parse error: " + error);
  }
}

void BannerMechanism::ShowBanner() {
  if (!MechanismEnvironment::Current().InitializationComplete() || bannerOnScreen || interstitialOnScreen)
    return;
  // Clears what the last show left, but also the game's wish, so that is set again right after. It
  // still works with the refresh time of the last show.
  HideBanner(true);
  bannerShouldBeShowed = true;

  ReadRefreshTime();
  timerRunning = true;
  timer = engine::Time::realtimeSinceStartup;
  ReadInterval();

  // count starts at 0, so the first turn is cross-promotion: with interval 2, counts 0, 1, 2, 3
  // give cross-promotion, provider, cross-promotion, provider. Testing interval > 0 first keeps
  // the modulo from dividing by zero.
  if (interval > 0 && count % interval == 0) {
    // The cross-promotion turn. Without a banner from the service the turn still counts and no
    // banner shows until the next refresh.
    nimboOnScreen = true;
    if (!currentlyDisplayedCrossPromoBanner)
      currentlyDisplayedCrossPromoBanner = MechanismEnvironment::Current().GetCrossPromoAd(AdUnit::Banner);
    if (currentlyDisplayedCrossPromoBanner) {
      shownSubscription_ =
          currentlyDisplayedCrossPromoBanner->Shown.Subscribe(alive_.Guard([this] { BannerShown.Raise(); }));
      shownAttached_ = true;
      currentlyDisplayedCrossPromoBanner->Show();
    }
    if (adsProvider_) adsProvider_->HideBanner();
    bannerOnScreen = true;
    ++count;
    return;
  }
  if (adsProvider_) {
    adsProvider_->ShowBanner();
    bannerOnScreen = true;
    ++count;
  } else if (!bannerQueued) {
    bannerQueued = true;
    StartCoroutine(BannerQueue());
  }
}

engine::Routine BannerMechanism::BannerQueue() {
  while (!adsProvider_) co_await engine::WaitForSecondsRealtime{1};
  adsProvider_->ShowBanner();
  bannerQueued = false;
}

void BannerMechanism::HideBanner(bool userAction) {
  if (nimboOnScreen) nimboBannerTime += engine::Time::realtimeSinceStartup - timer;
  if (userAction) bannerShouldBeShowed = false;
  bannerOnScreen = false;
  nimboOnScreen = false;
  timerRunning = false;
  if (currentlyDisplayedCrossPromoBanner && shownAttached_) {
    currentlyDisplayedCrossPromoBanner->Shown.Unsubscribe(shownSubscription_);
    shownAttached_ = false;
  }
  // Screen time adds up over interrupted turns. With a refresh time of 30, a turn cut after 5
  // seconds leaves the banner hidden but held; 26 more make 31 and it is destroyed.
  if (nimboBannerTime > refreshTimer) {
    // It has had its time on screen: the next cross-promotion turn asks for a new one.
    if (currentlyDisplayedCrossPromoBanner && !currentlyDisplayedCrossPromoBanner->IsDestroyed())
      currentlyDisplayedCrossPromoBanner->Destroy();
    currentlyDisplayedCrossPromoBanner.reset();
    nimboBannerTime = 0;
  } else if (currentlyDisplayedCrossPromoBanner && !currentlyDisplayedCrossPromoBanner->IsDestroyed()) {
    currentlyDisplayedCrossPromoBanner->Hide();
  }
  if (adsProvider_) adsProvider_->HideBanner();
}

void BannerMechanism::FullscreenAdShowed() {
  interstitialOnScreen = true;
  if (bannerOnScreen) HideBanner(false);
}

void BannerMechanism::AfterFullscreenAd() {
  // Must be cleared first, as ShowBanner refuses while it is set. The return is a new turn with a
  // fresh timer.
  interstitialOnScreen = false;
  if (bannerShouldBeShowed && !bannerOnScreen) ShowBanner();
}

void BannerMechanism::CatchBanner() {
  if (nimboOnScreen && adsProvider_) adsProvider_->HideBanner();
}

void BannerMechanism::Update() {
  if (timerRunning && engine::Time::realtimeSinceStartup - timer > refreshTimer) ReloadBanners();
}

void BannerMechanism::ReloadBanners() {
  if (interval == 0) return;
  // Without this ShowBanner would return at once, because bannerOnScreen is still set.
  HideBanner(false);
  ShowBanner();
}

}  // namespace Talvex::Zeph
