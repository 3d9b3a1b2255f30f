#pragma once
// IMediationSdk: the outside ad-mediation SDK's client library, reduced to the calls the SDK's
// mediation provider makes: consent flags, interstitial and rewarded units (load, ready, show with
// a placement), a bottom banner, and the callbacks of each unit with their paid impressions.
// Every callback is raised on the main thread. Installed per runtime through OutsideSdks.

#include <string>

#include "engine/event/event.h"

namespace Quorvex::Bridges {

// What the mediation SDK tells about one ad (the revenue callbacks read it).
struct MediationAdInfo {
  std::string adUnitIdentifier;
  // "INTER", "REWARDED", "BANNER" or "REWARDED_INTER".
  std::string adFormat;
  std::string networkName;
  std::string placement;
  std::string creativeIdentifier;
  // US dollars.
  double revenue = 0;
};

// Why a load or a display failed.
struct MediationError {
  int code = 0;
  std::string message;
};

// The reward of a rewarded ad.
struct MediationReward {
  std::string label;
  int amount = 0;
};

// Where the banner stands on the screen.
enum class BannerPosition { BottomCenter };

class IMediationSdk {
 public:
  virtual ~IMediationSdk() = default;

  // ---- set-up
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void SetSdkKey(const std::string& sdkKey) = 0;
  // Starts the SDK; OnSdkInitialized follows once it is ready.
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;
  virtual void SetHasUserConsent(bool hasUserConsent) = 0;
  virtual void SetDoNotSell(bool doNotSell) = 0;

  // ---- interstitial unit
  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement) = 0;

  // ---- rewarded unit
  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) = 0;

  // ---- banner
  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;

  // ---- callbacks (main thread). The SDK's configuration record is not read by anyone, so the
  // initialised callback carries none.
  engine::Event<> OnSdkInitialized;

  engine::Event<const std::string&, const MediationAdInfo&> OnInterstitialLoaded;
  engine::Event<const std::string&, const MediationError&> OnInterstitialLoadFailed;
  engine::Event<const std::string&, const MediationError&, const MediationAdInfo&>
      OnInterstitialDisplayFailed;
  engine::Event<const std::string&, const MediationAdInfo&> OnInterstitialDisplayed;
  engine::Event<const std::string&, const MediationAdInfo&> OnInterstitialClicked;
  engine::Event<const std::string&, const MediationAdInfo&> OnInterstitialHidden;
  engine::Event<const std::string&, const MediationAdInfo&> OnInterstitialRevenuePaid;

  engine::Event<const std::string&, const MediationAdInfo&> OnRewardedAdLoaded;
  engine::Event<const std::string&, const MediationError&> OnRewardedAdLoadFailed;
  engine::Event<const std::string&, const MediationError&, const MediationAdInfo&> OnRewardedAdDisplayFailed;
  engine::Event<const std::string&, const MediationAdInfo&> OnRewardedAdDisplayed;
  engine::Event<const std::string&, const MediationAdInfo&> OnRewardedAdClicked;
  engine::Event<const std::string&, const MediationAdInfo&> OnRewardedAdHidden;
  engine::Event<const std::string&, const MediationReward&, const MediationAdInfo&>
      OnRewardedAdReceivedReward;
  engine::Event<const std::string&, const MediationAdInfo&> OnRewardedAdRevenuePaid;

  engine::Event<const std::string&, const MediationAdInfo&> OnBannerClicked;
  engine::Event<const std::string&, const MediationError&> OnBannerLoadFailed;
  engine::Event<const std::string&, const MediationAdInfo&> OnBannerRevenuePaid;

  // The mediation SDK's rewarded-interstitial format: no unit of that kind is loaded here, but its
  // paid impressions are reported like the others.
  engine::Event<const std::string&, const MediationAdInfo&> OnRewardedInterstitialRevenuePaid;
};

}  // namespace Quorvex::Bridges
