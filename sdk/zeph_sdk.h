#pragma once
// ZephSDK: the publisher SDK's one entry point. A persistent component, once per process, on the
// scene object "ZephSDK"; the first static operation that needs the instance creates it.
//
// Start-up (StartZephSDK): the configuration property list, the conversion reporter, the
// interstitial and rewarded mechanisms, the first-session and no-ads settings, the consent
// subscription, the auxiliary components, a first provider check, the framework hooks and the
// tester-overlay switch. Each provider check (at start, on every consent change, when the
// framework has initialised, when the social SDK has) starts the attribution SDK once the
// analytics consent is decided, the banner mechanism, the wait before the ad provider, the social
// SDK and its options. The ad provider starts once per run (InitAds).
//
// Every operation that reads the instance does nothing, or answers false, empty text or null,
// once the component has been destroyed. The static events may be subscribed to and left from
// any thread; they are raised on the main thread.

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/event/event.h"
#include "engine/routine/routine.h"
#include "engine/task/task.h"
#include "framework/bridges/firebase_remote_config_service.h"
#include "framework/bridges/firebase_service.h"
#include "framework/consent/consent_status.h"
#include "framework/consent/consent_type.h"
#include "sdk/ad_mechanisms.h"
#include "sdk/mediation/ads_provider.h"
#include "sdk/zeph_configuration.h"

namespace Talvex::Zeph {

class WhitelistMechanism;
class DeviceRegionMechanism;

class ZephSDK : public engine::Behaviour {
 public:
  // ---- Lifetime and configuration ----

  // The live SDK, creating it at the first call; null once destroyed (or when the engine is not
  // playing).
  static ZephSDK* Instance();
  // The live SDK, or null; never starts it (for observers such as the simulation's summary).
  static ZephSDK* Existing();
  // The start-up sequence; nothing when destroyed, not playing, or already started.
  static void StartZephSDK();
  // True once the ad provider's start has begun.
  static bool InitializationComplete();
  // The configuration value's text form; empty when absent, without configuration, or destroyed.
  static std::string GetLocalParameter(const std::string& key);
  // The remote-configuration value; empty when the service is missing, its remote configuration
  // is not loaded, or the key is absent.
  static std::string GetRemoteParameter(const std::string& key);
  // The remote value when it is not empty, else the local one.
  static std::string GetParameter(const std::string& key);
  // The store app id of the configuration ("appId"), or empty.
  static std::string GetAppId();

  // ---- Advertising ----

  static bool IsInterstitialReady(const std::string& placement);
  static bool IsRewardedReady(const std::string& placement);
  // Whether the provider's rewarded video is on screen.
  static bool IsRewardedShowed();
  // Nothing with ads disabled; the banner steps aside first when the interstitial is ready.
  static void ShowInterstitial(const std::string& placement);
  // As ShowInterstitial; disabled ads never block rewarded videos.
  static void ShowRewarded(const std::string& placement);
  static void ShowBanner();
  static void HideBanner();
  // Asks the provider to load an interstitial (manual caching).
  static void StartCachingInterstitial();
  // Switches interstitials and banners off for this run, and with `permanent` for later runs.
  static void DisableAds(bool permanent);
  // Reports that the game found no rewarded video for the placement.
  static void TrackNoRewardedVideo(const std::string& placement);

  // ---- Privacy, device and diagnostics ----

  // Asks for the privacy-policy and analytics consents together; completes when the consent view
  // does (a failing view fails the task).
  static engine::Task<void> ShowConsent();
  // Once per run, when reviewMode is true and "ZephSDK_SHOW_IDFA_POPUP" is not "false" in any
  // case: asks for the advertising-identifier consent unless it was denied.
  static void SetReviewMode(bool reviewMode);
  // The device's two-letter country code ("US" for anything unknown).
  static std::string GetDeviceRegion();
  // Opens the system's Wi-Fi settings; a failing native step is passed on (engine::NativeException).
  static void ShowWifiSettings();
  static void CrashlyticsSetCustomKey(const std::string& key, const std::string& value);
  static void CrashlyticsSetCustomKey(const std::string& key, const char* value);
  static void CrashlyticsSetCustomKey(const std::string& key, int value);
  static void CrashlyticsSetCustomKey(const std::string& key, float value);
  static void CrashlyticsSetCustomKey(const std::string& key, bool value);
  static void CrashlyticsLogMessage(const std::string& message);
  static void CrashlyticsSetUserId(const std::string& identifier);
  static void CrashlyticsLogException(const std::exception& ex);
  static void SetCrashlyticsCollectionEnabled(bool enabled);
  // Accepted and ignored on this platform.
  static void RegisterNotification();
  static void SendEvent(const std::string& name);
  static void SendEvent(const std::string& name,
                        const Quorvex::Firebase::IFirebaseService::Parameters& parameters);
  static void SetProperty(const std::string& propertyName, const std::string& propertyValue);

  // ---- Events (no argument; raised in subscription order on the main thread) ----

  static inline engine::Event<> VideoSuccessEvent;
  static inline engine::Event<> VideoFailEvent;
  static inline engine::Event<> VideoCancelEvent;
  static inline engine::Event<> VideoDisplayEvent;
  static inline engine::Event<> VideoClickEvent;
  static inline engine::Event<> InterstitialCloseEvent;
  static inline engine::Event<> InterstitialDisplayEvent;
  static inline engine::Event<> InterstitialClickEvent;
  static inline engine::Event<> InterstitialFailEvent;
  static inline engine::Event<> InitializationStartEvent;
  static inline engine::Event<> BannerDisplayEvent;
  static inline engine::Event<> BackFromBackgroundEvent;
  static inline engine::Event<> FbInitComplete;
  // Platform game-service sign-in; never raised on this platform.
  static inline engine::Event<> LoginInGCSuccessfullEvent;
  static inline engine::Event<> LoginInGCFailEvent;
  static inline engine::Event<> LoggedOutGC;

  // The mediation provider's name as handed to the attribution SDK ("mediation").
  static constexpr const char* providerTag = "AL";

  // ---- The instance (read by the game's summary, the mechanisms and tests) ----

  const std::optional<ZephConfiguration>& configuration() const { return configuration_; }
  // The ad provider in use; null before ads start, and once a provider component is gone.
  IAdsProvider* adsProvider() const { return ownedProvider_ || providerObject_ ? adsProvider_ : nullptr; }
  // The attribution provider (null until the analytics consent is decided) and the analytics
  // tracker, as components.
  engine::Component* appsFlyer() const { return appsFlyer_.get(); }
  engine::Component* analyticsTracker() const { return analyticsTracker_.get(); }
  IInterstitialMechanism* interstitialMechanism() const;
  IRewardedMechanism* rewardedMechanism() const;
  IBannerMechanism* bannerMechanism() const;
  WhitelistMechanism* whitelistMechanism() const;
  DeviceRegionMechanism* deviceRegionMechanism() const;
  bool isFirstSession() const { return isFirstSession_; }
  bool noAds() const { return noAds_; }
  bool adsInitialized() const { return adsInitialized_; }
  bool isFbInitStarted() const { return isFbInitStarted_; }
  bool isFbCcpaSet() const { return isFbCcpaSet_; }
  bool isPaused() const { return isPaused_; }

  // Runs the provider check (attribution, banner, ads, social SDK, tablet report).
  void CheckAndInitProviders();

  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  void LoadConfiguration();
  void CreateConversionReporter();
  void InitMechanisms();
  void InitWhitelist();
  void InitDeviceRegion();
  void InitAnalyticsTracker();
  void InitAppsFlyer();
  void InitBannerMechanism();
  void InitTesterGUI();
  void InitSocialSdk();
  void ApplySocialSdkOptions();
  bool CheckIfIdfaReady() const;
  bool ShouldWaitBeforeIS(float& seconds) const;
  engine::Routine WaitBeforeInitAdsProvider();
  void InitAds();
  void CreateProvider();
  void SetAdEvents();
  void SetCustomDataWithMediationOnAppsFlyer(const std::string& tag);

  void OnConsentStatusChanged(Quorvex::Privacy::ConsentType type, Quorvex::Privacy::ConsentStatus status);
  void OnCoreInitialization();
  void OnCoreDeinitialization();
  void OnFirebaseRemoteConfigInitializedSuccessfulEvent();
  void WaitForFetchSuccessfulConfig(
      const Quorvex::Firebase::IFirebaseRemoteConfigService::Dictionary& values);
  void WaitForFetchFailConfig();
  void OnFbInitComplete();
  void TesterGUIFetchedSuccessfulEvent(
      const Quorvex::Firebase::IFirebaseRemoteConfigService::Dictionary& values);
  void TesterGUIFetchedFailEvent();
  void UnsubscribeRemoteConfigWaits();
  void WatchRemoteConfigOutcome();
  void OnRemoteConfigLoaded(const Quorvex::Firebase::IFirebaseRemoteConfigService::Dictionary& values);
  void OnRemoteConfigFailed();
  void UnsubscribeTesterGUI();

  static ZephSDK* Live();

  std::optional<ZephConfiguration> configuration_;
  IAdsProvider* adsProvider_ = nullptr;
  std::unique_ptr<IAdsProvider> ownedProvider_;  // a provider that is not a component
  engine::Ref<engine::GameObject> providerObject_;
  engine::Ref<engine::Component> appsFlyer_;
  engine::Ref<engine::Component> analyticsTracker_;
  engine::Ref<IInterstitialMechanism> interstitialMechanism_;
  engine::Ref<IRewardedMechanism> rewardedMechanism_;
  engine::Ref<IBannerMechanism> bannerMechanism_;
  engine::Ref<engine::Component> whitelistMechanism_;
  engine::Ref<engine::Component> deviceRegionMechanism_;
  bool isFirstSession_ = false;
  bool noAds_ = false;
  bool adsInitialized_ = false;
  bool shouldWaitForAttPopup_ = false;
  bool isFbInitStarted_ = false;
  bool isFbCcpaSet_ = false;
  bool reviewPopupShowed_ = false;
  bool isPaused_ = false;
  // A remote load has ended (either way) since the SDK started watching.
  bool remoteConfigOutcomeSeen_ = false;
  bool watchingRemoteConfig_ = false;
  // Subscriptions this instance made to services, removed when it goes.
  struct Subscriptions;
  std::shared_ptr<Subscriptions> subscriptions_;
};

// Store review and the in-app store page; accepted and ignored on this platform.
class IOSReviewController {
 public:
  static void RequestReview();
};
class StoreNativeView {
 public:
  static void ShowAppInStore(const std::string& appId);
};

// The SDK's version text.
struct ZephSDKVersion {
  static constexpr const char* Version = "1.35.0 - ZIREV";
};

}  // namespace Talvex::Zeph
