/*
 * Serves each request from the mediation provider or a held cross-promotion ad and turns the
 * events of both into the same four. The configuration sets the interval, ShowInterstitial picks
 * the source by it and by normalAdsCounter, and the callbacks return through the On methods. A
 * cross-promotion ad is used once: its close or failure waits for the end of the frame, destroys
 * it and only then tells the game.
 */
#include "sdk/mechanisms/interstitial_mechanism.h"

#include "crosspromo/i_ad.h"
#include "sdk/mechanisms/banner_mechanism.h"
#include "sdk/mechanisms/mechanism_environment.h"
#include "sdk/mediation/ads_provider.h"

namespace Talvex::Zeph {

using Quorvex::CrossPromo::AdUnit;

void InterstitialMechanism::Initialize() {
  remoteConfig_.Attach(alive_.Guard([this] { GetConfiguration(); }));
}

void InterstitialMechanism::GetConfiguration() {
  const std::string text = MechanismEnvironment::Current().GetParameter(kIntervalKey);
  if (text.empty()) return;
  const std::optional<std::int32_t> interval = ParseInt32(text);
  cpInterstitialInterval = interval.value_or(-1);
  if (cpInterstitialInterval > 0 && !cpInterstitial) LoadCpInterstitial();
}

void InterstitialMechanism::SetAdsProvider(IAdsProvider* provider) {
  // The handlers are subscribed once and never moved, so a later provider is ignored rather than
  // added; null does not use up the one chance.
  if (adsProvider_ || !provider) return;
  adsProvider_ = provider;
  provider->EndOfAdEvent.Subscribe(alive_.Guard([this] { OnInterstitialClose(); }));
  provider->InterstitialClickedEvent.Subscribe(alive_.Guard([this] { OnInterstitialClick(); }));
  provider->InterstitialDisplayEvent.Subscribe(
      alive_.Guard([this](const std::string& placement) { OnInterstitialDisplay(placement); }));
  provider->AdFailEvent.Subscribe(alive_.Guard([this] { OnInterstitialFail(); }));
}

bool InterstitialMechanism::IsInterstitialReady(const std::string& placement) {
  if (adsProvider_ && adsProvider_->IsInterstitialReady(placement)) return true;
  if (cpInterstitial) return true;
  // This query can have a side effect: it requests an ad and holds it for the next show. With a
  // negative interval the load returns at once and the answer is false.
  LoadCpInterstitial();
  return cpInterstitial != nullptr;
}

void InterstitialMechanism::ShowInterstitial(const std::string& placement) {
  lastPlacement = placement;
  const std::int32_t n = cpInterstitialInterval;
  // The cross-promotion turn; without an ad it falls through to mediation and the counter keeps
  // growing, so the next request tries cross-promotion again.
  if (n > 0 && normalAdsCounter + 1 >= n) {
    if (!cpInterstitial) LoadCpInterstitial();
    if (cpInterstitial) {
      normalAdsCounter = 0;
      cpInterstitial->Show();
      return;
    }
  }
  if (adsProvider_ && adsProvider_->IsInterstitialReady(placement)) {
    ++normalAdsCounter;
    adsProvider_->ShowAdWithLocation(placement);
    return;
  }
  if (n < 0) {
    StartCoroutine(WaitBeforeFail());
    return;
  }
  // Replacement for a mediation interstitial that is not ready.
  if (!cpInterstitial) LoadCpInterstitial();
  if (!cpInterstitial) {
    StartCoroutine(WaitBeforeFail());
    return;
  }
  // A replacement restarts the count as well, so the next scheduled turn is a full interval away.
  normalAdsCounter = 0;
  cpInterstitial->Show();
}

void InterstitialMechanism::StartCachingInterstitial() {
  if (adsProvider_) adsProvider_->StartCachingInterstitial();
}

void InterstitialMechanism::LoadCpInterstitial() {
  if (cpInterstitialInterval < 0) return;
  std::shared_ptr<Quorvex::CrossPromo::IAd> ad =
      MechanismEnvironment::Current().GetCrossPromoAd(AdUnit::Interstitial);
  if (!ad) return;
  // Callers come here only with no ad held; replacing one would drop it without Detach or Destroy.
  cpInterstitial = std::move(ad);
  cpHook_.Attach(*cpInterstitial, alive_.Guard([this] { OnInterstitialClick(); }),
                 alive_.Guard([this] { OnCpInterstitialDisplay(); }),
                 alive_.Guard([this] { OnInterstitialCpClose(); }),
                 alive_.Guard([this] { OnInterstitialCpFail(); }));
}

void InterstitialMechanism::DestroyCpInterstitial() {
  if (!cpInterstitial) return;
  // Detached first so that nothing raised while it is destroyed comes back as a close or failure.
  cpHook_.Detach(*cpInterstitial);
  if (!cpInterstitial->IsDestroyed()) cpInterstitial->Destroy();
  cpInterstitial.reset();
}

void InterstitialMechanism::OnInterstitialDisplay(const std::string& placement) {
  InterstitialDisplayEvent.Raise(placement);
}

void InterstitialMechanism::OnCpInterstitialDisplay() {
  if (BannerMechanism::BannerOnScreen()) {
    MechanismEnvironment::Current().HideBanner();
    showBannerAgain = true;
  }
  // The ad's callback carries no placement, so the one stored by ShowInterstitial is passed on.
  InterstitialDisplayEvent.Raise(lastPlacement);
}

void InterstitialMechanism::OnInterstitialClose() {
  if (showBannerAgain) {
    MechanismEnvironment::Current().ShowBanner();
    showBannerAgain = false;
  }
  InterstitialCloseEvent.Raise();
}

void InterstitialMechanism::OnInterstitialClick() { InterstitialClickEvent.Raise(); }

void InterstitialMechanism::OnInterstitialFail() { InterstitialFailEvent.Raise(); }

void InterstitialMechanism::OnInterstitialCpClose() { StartCoroutine(CpCloseAfterFrame()); }

void InterstitialMechanism::OnInterstitialCpFail() { StartCoroutine(CpFailAfterFrame()); }

engine::Routine InterstitialMechanism::CpCloseAfterFrame() {
  // The close is reported from inside the ad's own event; waiting keeps the ad from being
  // destroyed while it is still raising it.
  co_await engine::WaitForEndOfFrame{};
  DestroyCpInterstitial();
  if (showBannerAgain) {
    MechanismEnvironment::Current().ShowBanner();
    showBannerAgain = false;
  }
  InterstitialCloseEvent.Raise();
}

engine::Routine InterstitialMechanism::CpFailAfterFrame() {
  co_await engine::WaitForEndOfFrame{};
  DestroyCpInterstitial();
  InterstitialFailEvent.Raise();
}

engine::Routine InterstitialMechanism::WaitBeforeFail() {
  // Lets ShowInterstitial return first, so a handler that asks again does not nest inside the
  // failed request.
  co_await engine::WaitForEndOfFrame{};
  InterstitialFailEvent.Raise();
}

void InterstitialMechanism::OnDestroy() {
  remoteConfig_.Detach();
  if (cpInterstitial) cpHook_.Detach(*cpInterstitial);
}

}  // namespace Talvex::Zeph
