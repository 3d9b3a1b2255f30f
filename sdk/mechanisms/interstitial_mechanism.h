#pragma once

// Decides, for each interstitial the game asks for, whether the mediation provider's
// interstitial or one of the publisher's cross-promotion interstitials is shown, and reports the
// outcome as four events. The remote parameter "NimboInterstitialInterval" N sets the mix:
// below 0 mediation only; 0 cross-promotion only when the mediation interstitial is not ready;
// above 0 every N-th interstitial is cross-promotion. No pacing of its own: it shows whenever
// asked. A request that cannot be served fails one frame later, never inside the call.
//
// A component on the SDK's child object "InterstitialMechanism"; main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "sdk/ad_mechanisms.h"
#include "sdk/mechanisms/mechanism_support.h"

namespace Quorvex::CrossPromo {
class IAd;
}

namespace Talvex::Zeph {

class InterstitialMechanism : public IInterstitialMechanism {
 public:
  static constexpr const char* kIntervalKey = "NimboInterstitialInterval";

  // Mediation interstitials shown since the last cross-promotion one.
  std::int32_t normalAdsCounter = 0;
  // The cross-promotion interval N (see above); -1 until the parameter says otherwise.
  std::int32_t cpInterstitialInterval = -1;
  std::shared_ptr<Quorvex::CrossPromo::IAd> cpInterstitial;
  std::string lastPlacement;
  // The banner was hidden for a cross-promotion interstitial and comes back when it closes.
  bool showBannerAgain = false;

  // Applies the interval now when the remote configuration is loaded, and again after every
  // later successful load.
  void Initialize() override;
  // Reads "NimboInterstitialInterval": empty changes nothing; not a 32-bit integer sets -1;
  // a positive interval preloads a cross-promotion interstitial.
  void GetConfiguration();
  // Only the first provider set takes effect.
  void SetAdsProvider(IAdsProvider* provider) override;
  IAdsProvider* adsProvider() const { return adsProvider_; }

  // The mediation interstitial is ready, or a cross-promotion one is held or can be had.
  bool IsInterstitialReady(const std::string& placement) override;
  void ShowInterstitial(const std::string& placement) override;
  void StartCachingInterstitial();

  void OnDestroy() override;

 private:
  void LoadCpInterstitial();
  void DestroyCpInterstitial();
  void OnInterstitialDisplay(const std::string& placement);
  void OnCpInterstitialDisplay();
  void OnInterstitialClose();
  void OnInterstitialClick();
  void OnInterstitialFail();
  void OnInterstitialCpClose();
  void OnInterstitialCpFail();
  engine::Routine CpCloseAfterFrame();
  engine::Routine CpFailAfterFrame();
  engine::Routine WaitBeforeFail();

  IAdsProvider* adsProvider_ = nullptr;
  RemoteConfigHook remoteConfig_;
  CrossPromoAdHook cpHook_;
  AliveToken alive_;
};

}  // namespace Talvex::Zeph
