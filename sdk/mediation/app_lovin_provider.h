#pragma once
// AppLovinProvider: the ad-mediation provider over the outside mediation SDK (IMediationSdk). It
// keeps the interstitial and rewarded units loaded, retrying failed loads after growing delays,
// shows them with the game's placement, shows and hides a bottom banner, turns the SDK's callbacks
// into the IAdsProvider events, and reports every paid impression to the impression tracker and
// to analytics. ZephSDK makes it a child of its object, sets the consent and calls Initialize.
// Main thread only; every wait is in real (unscaled) time, so a paused game does not stop it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "sdk/mediation/ads_provider.h"

namespace Quorvex::Bridges {
class IMediationSdk;
struct MediationAdInfo;
struct MediationError;
struct MediationReward;
}  // namespace Quorvex::Bridges

namespace Talvex::Zeph {

class AdImpressionTracker;

class AppLovinProvider : public engine::Behaviour, public IAdsProvider {
 public:
  // The name under which paid impressions go to the impression tracker.
  static constexpr const char* AdMediationName = "AppLovinMAX";
  // Where the provider reads its keys ("AppLovin_id", "applovin_video_id", ...) and the switch
  // "ZephSDK_DISABLE_SENDING_IMPRESSION_DATA_IS": ZephSDK's local and remote parameters unless
  // replaced (tests).
  using ParameterSource = std::function<std::string(const std::string& key)>;

  AppLovinProvider();
  ~AppLovinProvider() override;

  // Seconds of real time before the next load after the n-th consecutive failure of a unit
  // (n from 1): 2^(n/2), so 1.41, 2, 2.83, 4, ... growing without a cap of its own.
  static float RetryDelaySeconds(float failures);
  // The failure count after one more failure: n + 1, except where 2^((n+1)/2) seconds would no
  // longer be a finite float (from n = 255 on), where it stays at n: the count and the delay stay
  // finite (the longest delay is 2^127.5 s).
  static float NextRetryCount(float failures);

  // ---- IAdsProvider
  void Initialize(bool autoInterstitialCaching) override;
  void SetConsent(bool hasConsent) override;
  void StartCachingInterstitial() override;
  bool IsInterstitialReady(const std::string& placement) override;
  void ShowAdWithLocation(const std::string& placement) override;
  bool IsVideoAvailable(const std::string& placement) override;
  bool IsVideoShowed() override;
  void ShowVideo(const std::string& placement) override;
  void ShowBanner() override;
  void HideBanner() override;

  // Applies a consent: the audience network's data-processing options (when granted), then the
  // mediation SDK's has-user-consent flag and its negation as do-not-sell.
  void ChangeConsent(bool changeConsent);
  // Loads an interstitial when the mediation SDK is initialised.
  void CacheInterstitial();
  void LoadInterstitial();
  // Loads a rewarded video (the variant is not used).
  void LoadRewardedAd();
  void CacheVideo(int variant);

  // An interstitial is on screen.
  bool IsAdShowed() const { return isAdShow; }

  // Settable properties the provider itself does not consult.
  bool isProviderEnable = true;
  bool isVideoEnable = true;
  bool isBannerEnable = true;
  std::string PluginVersion;

  // Never raised by this provider.
  engine::Event<> FalseBackFromBackgroundEvent;
  engine::Event<> EndOfMoreGamesEvent;

  ParameterSource localParameter;
  ParameterSource parameter;

  // ---- state (read by tests and the tester overlay)
  std::string videoId;
  std::string interstitialId;
  std::string bannerId;
  bool consent = false;
  bool autoInterstitialCaching = true;
  float retryAttempt = 0;
  float retryInterstitialAttempt = 0;
  bool isVideoShowed = false;
  bool wasRewarded = false;
  bool isAdShow = false;
  bool isBannerCreated = false;
  std::string lastVideoPlacement;
  std::string lastInterstitialPlacement;
  engine::Ref<AdImpressionTracker> impressionTracker;

 protected:
  void OnDestroy() override;

 private:
  bool SdkInitialized() const;
  void OnSdkInitialized();
  void SetupRewardedAds();
  void SetupInterstitialAds();
  void Unsubscribe();

  // Interstitial callbacks.
  void OnInterstitialLoaded(const std::string& adUnitId, const Quorvex::Bridges::MediationAdInfo& adInfo);
  void OnInterstitialLoadFailed(const std::string& adUnitId, const Quorvex::Bridges::MediationError& error);
  void OnInterstitialDisplayed(const std::string& adUnitId, const Quorvex::Bridges::MediationAdInfo& adInfo);
  void OnInterstitialClicked(const std::string& adUnitId, const Quorvex::Bridges::MediationAdInfo& adInfo);
  void OnInterstitialDisplayFailed(const std::string& adUnitId, const Quorvex::Bridges::MediationError& error,
                                   const Quorvex::Bridges::MediationAdInfo& adInfo);
  void OnInterstitialHidden(const std::string& adUnitId, const Quorvex::Bridges::MediationAdInfo& adInfo);
  // Rewarded callbacks.
  void OnRewardedAdLoaded(const std::string& adUnitId, const Quorvex::Bridges::MediationAdInfo& adInfo);
  void OnRewardedAdLoadFailed(const std::string& adUnitId, const Quorvex::Bridges::MediationError& error);
  void OnRewardedAdDisplayed(const std::string& adUnitId, const Quorvex::Bridges::MediationAdInfo& adInfo);
  void OnRewardedAdClicked(const std::string& adUnitId, const Quorvex::Bridges::MediationAdInfo& adInfo);
  void OnRewardedAdReceivedReward(const std::string& adUnitId,
                                  const Quorvex::Bridges::MediationReward& reward,
                                  const Quorvex::Bridges::MediationAdInfo& adInfo);
  void OnRewardedAdDisplayFailed(const std::string& adUnitId, const Quorvex::Bridges::MediationError& error,
                                 const Quorvex::Bridges::MediationAdInfo& adInfo);
  void OnRewardedAdHidden(const std::string& adUnitId, const Quorvex::Bridges::MediationAdInfo& adInfo);
  // Banner callbacks.
  void OnBannerClicked(const std::string& adUnitId, const Quorvex::Bridges::MediationAdInfo& adInfo);
  void OnBannerLoadFailed(const std::string& adUnitId, const Quorvex::Bridges::MediationError& error);
  // Every paid impression, of any ad kind.
  void ImpressionSuccessEvent(const std::string& adUnitId, const Quorvex::Bridges::MediationAdInfo& adInfo);

  engine::Routine WaitBeforeEndVideo();
  engine::Routine WaitBeforeFailVideo();
  engine::Routine WaitForLoadInterstitial(float seconds);
  engine::Routine WaitForLoadReward(float seconds);

  // The SDK this provider subscribed to (kept so that it unsubscribes from the same one).
  std::shared_ptr<Quorvex::Bridges::IMediationSdk> sdk_;
  bool subscribedToInitialized_ = false;
};

}  // namespace Talvex::Zeph
