// ZephSDK, in sections:
//   1. process-wide state and the services the SDK reads
//   2. start-up (StartZephSDK) and its child components
//   3. the provider check (CheckAndInitProviders) and the social SDK
//   4. framework hooks and the remote-configuration waits
//   5. the wait before the ad provider and InitAds, SetAdEvents
//   6. public operations
//   7. foreground and destruction

#include "sdk/zeph_sdk.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/static_reset.h"
#include "engine/native/native_object.h"
#include "engine/settings/stored_settings.h"
#include "framework/bridges/firebase_crashlytics_service.h"
#include "framework/bridges/firebase_remote_config_service.h"
#include "framework/consent/consent_service.h"
#include "framework/core/core.h"
#include "framework/logger/log.h"
#include "sdk/android_utils.h"
#include "sdk/conversion_reporter.h"
#include "sdk/detail/sdk_parts.h"
#include "sdk/device_region_mechanism.h"
#include "sdk/whitelist_mechanism.h"

namespace Talvex::Zeph {

using Quorvex::Core;
using Quorvex::Log;
using Quorvex::Firebase::IFirebaseCrashlyticsService;
using Quorvex::Firebase::IFirebaseRemoteConfigService;
using Quorvex::Privacy::ConsentStatus;
using Quorvex::Privacy::ConsentType;
using Quorvex::Privacy::IConsentService;

// ---- 1. process-wide state ---------------------------------------------------------------------

namespace {

// The one live SDK component. The destroyed flag is kept apart from the null pointer because it
// also stops Instance() from building a second SDK while the program shuts down.
ZephSDK* instance = nullptr;
bool wasDestroyed = false;
bool initializationComplete = false;

// The public events are static and outlive the component, so a reset must also clear their
// subscribers, or handlers from an earlier run would still be called in the next one.
engine::StaticReset resetSdk([] {
  instance = nullptr;
  wasDestroyed = false;
  initializationComplete = false;
  for (engine::Event<>* e :
       {&ZephSDK::VideoSuccessEvent, &ZephSDK::VideoFailEvent, &ZephSDK::VideoCancelEvent,
        &ZephSDK::VideoDisplayEvent, &ZephSDK::VideoClickEvent, &ZephSDK::InterstitialCloseEvent,
        &ZephSDK::InterstitialDisplayEvent, &ZephSDK::InterstitialClickEvent, &ZephSDK::InterstitialFailEvent,
        &ZephSDK::InitializationStartEvent, &ZephSDK::BannerDisplayEvent, &ZephSDK::BackFromBackgroundEvent,
        &ZephSDK::FbInitComplete, &ZephSDK::LoginInGCSuccessfullEvent, &ZephSDK::LoginInGCFailEvent,
        &ZephSDK::LoggedOutGC})
    e->Clear();
});

constexpr const char* kFirstSessionKey = "ZephSDK_FIRST_SESSION";
constexpr const char* kNoAdsKey = "ZephSDK_NO_ADS";
// Seconds to wait for a deep link when the configuration gives no usable number.
constexpr float kDefaultDeeplinkWait = 6.0f;
constexpr float kAlternativeLoadDelay = 0.5f;

// Ad types as the analytics tracker numbers them.
constexpr int kInterstitial = 0;
constexpr int kRewarded = 1;
constexpr int kBanner = 2;

// The services are looked up at each use and not kept, because they may appear after the SDK has
// started. Callers must check for null.
std::shared_ptr<IConsentService> ConsentService() { return Core::GetService<IConsentService>(); }
std::shared_ptr<IFirebaseRemoteConfigService> RemoteConfigService() {
  return Core::GetService<IFirebaseRemoteConfigService>();
}

// A missing consent service counts as undecided, so attribution does not start and the ads behind
// it wait too.
ConsentStatus Status(ConsentType type) {
  auto consent = ConsentService();
  return consent ? consent->GetConsentStatus(type) : ConsentStatus::Unknown;
}

// Changes ASCII letters only, so the result does not depend on the device's locale.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// A decimal number as the configuration writes it (invariant culture, blanks around it allowed).
// Negative and non-finite waits are refused like unparsable ones: the provider would start at
// once or never.
bool ParseSeconds(const std::string& text, float& seconds) {
  std::size_t begin = text.find_first_not_of(" \t\r\n");
  std::size_t end = text.find_last_not_of(" \t\r\n");
  if (begin == std::string::npos) return false;
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  float value = 0;
  // The fixed format takes no exponent: "1e1" stops at the "e", ptr is then not last, and the text
  // is refused. "7,5" fails at the comma in the same way, while " 7.5 " gives 7.5.
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
  if (ec != std::errc() || ptr != last || !std::isfinite(value) || value < 0) return false;
  // Written on success only, so a caller's default survives a refused text.
  seconds = value;
  return true;
}

}  // namespace

// Subscriptions to services and the framework, removed when the SDK goes (so a late raise never
// reaches a destroyed component).
struct ZephSDK::Subscriptions {
  // Weak, so the SDK does not keep a service alive. OnDestroy uses these to reach the services it
  // subscribed to without asking Core again.
  std::weak_ptr<IConsentService> consent;
  std::weak_ptr<IFirebaseRemoteConfigService> remote;
};

// The pointer to use where an SDK must not be started as a side effect.
ZephSDK* ZephSDK::Live() { return wasDestroyed ? nullptr : instance; }
ZephSDK* ZephSDK::Existing() { return Live(); }

// ---- 2. start-up -------------------------------------------------------------------------------

ZephSDK* ZephSDK::Instance() {
  // Can give null even for a first caller: after destruction, or when the application is not
  // playing. Callers in this class check for it.
  if (wasDestroyed) return nullptr;
  if (!instance) StartZephSDK();
  return Live();
}

void ZephSDK::StartZephSDK() {
  if (wasDestroyed || !engine::Application::isPlaying() || instance) return;

  engine::GameObject& object = engine::Runtime::Current().activeScene().CreateGameObject("ZephSDK");
  ZephSDK& sdk = object.AddComponent<ZephSDK>();
  // Must be set before the steps below. They read parameters through GetLocalParameter, which
  // calls Instance(), and with a null pointer that would start a second SDK from inside this one.
  instance = &sdk;
  engine::Scene::DontDestroyOnLoad(object);
  // Created before anything subscribes, because the steps below write the service pointers into it
  // without a null check.
  sdk.subscriptions_ = std::make_shared<Subscriptions>();

  // The configuration comes first: the choice of conversion reporter and the provider check both
  // read it.
  sdk.LoadConfiguration();
  sdk.CreateConversionReporter();
  sdk.InitMechanisms();

  // A missing key reads as 1, so the first run counts as the first session. The 0 written here
  // makes later runs ordinary ones, even if this run ends early.
  if (engine::StoredSettings::GetInt(kFirstSessionKey, 1) == 1) {
    sdk.isFirstSession_ = true;
    engine::StoredSettings::SetInt(kFirstSessionKey, 0);
  }
  if (engine::StoredSettings::GetInt(kNoAdsKey, 0) == 1) sdk.noAds_ = true;

  if (auto consent = ConsentService()) {
    consent->ConsentStatusChanged.Subscribe(&sdk, &ZephSDK::OnConsentStatusChanged);
    sdk.subscriptions_->consent = consent;
  }

  // Before the provider check and the fetch, so the end of a load is not missed. The check uses it
  // to decide whether waiting still makes sense.
  sdk.WatchRemoteConfigOutcome();
  sdk.InitWhitelist();
  sdk.InitDeviceRegion();
  // The provider check ends by handing the tracker on, so the tracker has to exist before it.
  sdk.InitAnalyticsTracker();
  sdk.CheckAndInitProviders();
  // The check raises public events, and a handler may destroy the SDK. Only the address is
  // compared here, so a destroyed object is not touched.
  if (Live() != &sdk) return;

  // If the framework is already up, its event may have passed, so the hook runs directly. The
  // subscription below covers an initialization that comes later.
  if (Core::IsInitialized()) sdk.OnCoreInitialization();
  Core::InitializationSucceeded.Subscribe(&sdk, &ZephSDK::OnCoreInitialization);
  Core::WillDeinitialize.Subscribe(&sdk, &ZephSDK::OnCoreDeinitialization);

  sdk.InitTesterGUI();
}

void ZephSDK::LoadConfiguration() {
  // A missing configuration does not stop the start: parameters then read as empty text, and every
  // comparison with "TRUE" fails.
  configuration_ = ZephConfiguration::Load();
  if (!configuration_)
    Log::Warning("ZephSDK :: no configuration (Android/AndroidConfiguration is missing or not a dictionary)");
}

void ZephSDK::CreateConversionReporter() {
  // Upper lets a property-list boolean match as well, since its text form is "True".
  if (Upper(GetLocalParameter("Zeph_MidCore")) == "TRUE")
    gameObject().AddComponent<MidCoreConversionReporter>();
  else
    gameObject().AddComponent<ConversionReporter>();
}

namespace {
engine::GameObject& Child(engine::Component& parent, const std::string& name) {
  return engine::Runtime::Current().activeScene().CreateGameObject(name, &parent.transform());
}
}  // namespace

void ZephSDK::InitMechanisms() {
  // Each child object is created even when no factory is set or the factory gives null. The
  // mechanism pointer then stays empty, and the public operations treat that as "not ready" or do
  // nothing.
  AdMechanismFactories& factories = Mechanisms();
  engine::GameObject& interstitial = Child(*this, "InterstitialMechanism");
  if (factories.interstitial)
    if (IInterstitialMechanism* m = factories.interstitial(interstitial)) {
      interstitialMechanism_ = m;
      m->Initialize();
    }
  engine::GameObject& rewarded = Child(*this, "RewardedMechanism");
  if (factories.rewarded)
    if (IRewardedMechanism* m = factories.rewarded(rewarded)) {
      rewardedMechanism_ = m;
      m->Initialize();
    }
}

void ZephSDK::InitWhitelist() {
  whitelistMechanism_ = &Child(*this, "WhitelistMechanism").AddComponent<WhitelistMechanism>();
}

void ZephSDK::InitDeviceRegion() {
  deviceRegionMechanism_ = &Child(*this, "DeviceRegionMechanism").AddComponent<DeviceRegionMechanism>();
}

void ZephSDK::InitAnalyticsTracker() {
  analyticsTracker_ = detail::AddAnalyticsTracker(Child(*this, "AnalyticsTracker"));
}

void ZephSDK::InitBannerMechanism() {
  engine::GameObject& object = Child(*this, "BannerMechanism");
  AdMechanismFactories& factories = Mechanisms();
  // The empty child stays in the scene on purpose of the lookup in CheckAndInitProviders: it finds
  // the object by name and does not come back here at each check.
  if (!factories.banner) return;
  IBannerMechanism* banner = factories.banner(object);
  if (!banner) return;
  bannerMechanism_ = banner;
  banner->BannerShown.Subscribe([] { BannerDisplayEvent.Raise(); });
}

void ZephSDK::InitTesterGUI() {
  auto remote = RemoteConfigService();
  if (!remote) return;
  // Kept so that OnDestroy can remove both handlers if neither outcome has arrived by then.
  subscriptions_->remote = remote;
  remote->RemoteConfigLoadingFailed.Subscribe(this, &ZephSDK::TesterGUIFetchedFailEvent);
  remote->RemoteConfigLoadingSucceeded.Subscribe(this, &ZephSDK::TesterGUIFetchedSuccessfulEvent);
}

// Removes both handlers, because a load ends in one of the two ways and the other handler would
// otherwise stay behind.
void ZephSDK::UnsubscribeTesterGUI() {
  if (auto remote = RemoteConfigService()) {
    remote->RemoteConfigLoadingFailed.Unsubscribe(this, &ZephSDK::TesterGUIFetchedFailEvent);
    remote->RemoteConfigLoadingSucceeded.Unsubscribe(this, &ZephSDK::TesterGUIFetchedSuccessfulEvent);
  }
}

void ZephSDK::TesterGUIFetchedFailEvent() { UnsubscribeTesterGUI(); }

void ZephSDK::TesterGUIFetchedSuccessfulEvent(const IFirebaseRemoteConfigService::Dictionary&) {
  UnsubscribeTesterGUI();
  // Read through GetParameter, so a remote value decides first and the local configuration is used
  // when there is none.
  if (GetParameter("TESTER_GUI_ON") != "TRUE") return;
  engine::GameObject& object = Child(*this, "TesterGUI");
  if (Mechanisms().testerGui) Mechanisms().testerGui(object);
}

IInterstitialMechanism* ZephSDK::interstitialMechanism() const { return interstitialMechanism_.get(); }
IRewardedMechanism* ZephSDK::rewardedMechanism() const { return rewardedMechanism_.get(); }
IBannerMechanism* ZephSDK::bannerMechanism() const { return bannerMechanism_.get(); }
WhitelistMechanism* ZephSDK::whitelistMechanism() const {
  // The cast holds because InitWhitelist stores a WhitelistMechanism in this reference.
  return static_cast<WhitelistMechanism*>(whitelistMechanism_.get());
}
DeviceRegionMechanism* ZephSDK::deviceRegionMechanism() const {
  return static_cast<DeviceRegionMechanism*>(deviceRegionMechanism_.get());
}

// ---- 3. the provider check ---------------------------------------------------------------------

bool ZephSDK::CheckIfIdfaReady() const {
  // Without the popup wait the identifier is always ready. With it, either decision will do, and
  // an undecided status holds back both attribution and ads.
  if (!shouldWaitForAttPopup_) return true;
  ConsentStatus status = Status(ConsentType::AdvertisingIdentifier);
  return status == ConsentStatus::Granted || status == ConsentStatus::Denied;
}

void ZephSDK::CheckAndInitProviders() {
  // Runs many times: at start, after framework initialization, at consent changes and when the
  // social SDK is ready. Each step therefore has its own guard and picks up whatever has become
  // possible since the last run.
  if (wasDestroyed) return;

  // Attribution, once the analytics consent has been decided either way.
  if (Status(ConsentType::Analytics) != ConsentStatus::Unknown && !appsFlyer_ && CheckIfIdfaReady())
    InitAppsFlyer();

  if (!engine::Scene::Find("BannerMechanism")) InitBannerMechanism();

  // Ads need attribution first, so an undecided analytics consent also holds them back. Once
  // adsInitialized_ is set, later checks skip this block.
  if (!adsInitialized_ && appsFlyer_ && CheckIfIdfaReady()) {
    auto remote = RemoteConfigService();
    if (engine::Application::isEditor()) {
      // In the editor the start is reported as complete although no provider is created, so code
      // that waits for the SDK can go on.
      initializationComplete = true;
      adsInitialized_ = true;
      InitializationStartEvent.Raise();
    } else if (!remote) {
      // A build without the remote-configuration service is incomplete: ads stay off rather than
      // start on guesses.
      Log::Warning("ZephSDK :: no remote-configuration service; the ad provider does not start");
    } else if (GetLocalParameter("initialize_after_remote_config") == "TRUE" &&
               !remote->IsRemoteConfigLoaded() && !remoteConfigOutcomeSeen_) {
      // (A load that has already ended is not announced again: waiting for it would hold the
      // provider for the rest of the run.)
      subscriptions_->remote = remote;
      remote->RemoteConfigLoadingSucceeded.Subscribe(this, &ZephSDK::WaitForFetchSuccessfulConfig);
      remote->RemoteConfigLoadingFailed.Subscribe(this, &ZephSDK::WaitForFetchFailConfig);
    } else {
      StartCoroutine(WaitBeforeInitAdsProvider());
    }
  }

  InitSocialSdk();
  // Does nothing until the social SDK is ready. Its completion callback runs the whole check
  // again, and the options are applied then.
  ApplySocialSdkOptions();

  detail::TrackNoTablet(analyticsTracker_.get());
}

void ZephSDK::InitAppsFlyer() {
  engine::GameObject& object = Child(*this, "AppsFlyerProvider");
  // Attribution also starts when analytics was denied, and is told so by the false passed here.
  // Only the undecided state keeps it from starting.
  appsFlyer_ =
      detail::StartAttribution(object, Status(ConsentType::Analytics) == ConsentStatus::Granted,
                               GetLocalParameter("AppsFlyer_appId"), GetLocalParameter("AppsFlyer_devKey"));
  if (!appsFlyer_) {
    // Nothing to attribute with: drop the empty child so a later check may try again.
    engine::Destroy(&object);
  }
}

void ZephSDK::InitSocialSdk() {
  if (isFbInitStarted_ || !detail::HasSocialSdk() || detail::SocialSdkIsInitialized()) return;
  // Set before the call, because the completion callback leads back through CheckAndInitProviders
  // to this method and must not start a second initialization.
  isFbInitStarted_ = true;
  // The callback may come after the SDK is gone. The reference then gives null and the callback
  // does nothing.
  engine::Ref<ZephSDK> self(this);
  detail::SocialSdkInit(GetLocalParameter("Facebook_appId"), [self] {
    if (ZephSDK* sdk = self.get()) sdk->OnFbInitComplete();
  });
}

void ZephSDK::ApplySocialSdkOptions() {
  if (!detail::SocialSdkIsInitialized()) return;
  // Sent once, and not before the privacy policy is granted. The tracking flag below has no such
  // guard: it is sent at each check, so a changed decision gets through, and an undecided one
  // sends nothing.
  if (!isFbCcpaSet_ && Status(ConsentType::PrivacyPolicy) == ConsentStatus::Granted) {
    detail::SocialSdkSetDataProcessingOptions({});
    isFbCcpaSet_ = true;
  }
  ConsentStatus adId = Status(ConsentType::AdvertisingIdentifier);
  if (adId == ConsentStatus::Granted)
    detail::SocialSdkSetAdvertiserTrackingEnabled(true);
  else if (adId == ConsentStatus::Denied)
    detail::SocialSdkSetAdvertiserTrackingEnabled(false);
}

void ZephSDK::OnFbInitComplete() {
  if (wasDestroyed) return;
  FbInitComplete.Raise();
  CheckAndInitProviders();
}

// The arguments are not needed, since the check reads every status it depends on from the consent
// service.
void ZephSDK::OnConsentStatusChanged(ConsentType, ConsentStatus) { CheckAndInitProviders(); }

// ---- 4. framework hooks ------------------------------------------------------------------------

void ZephSDK::OnCoreInitialization() {
  if (wasDestroyed) return;
  Log::Info("ZephSDK :: OnCoreInitialization");
  // Tried again because the service may not have existed when the SDK started. If the first try
  // succeeded, this call returns at once.
  WatchRemoteConfigOutcome();
  if (auto remote = RemoteConfigService()) {
    subscriptions_->remote = remote;
    // If the service is ready, the fetch starts now. Otherwise it starts from the event, through
    // the same method.
    if (remote->IsRemoteConfigInitialized()) {
      Log::Info("ZephSDK :: OnCoreInitialization :: IsRemoteConfigInitialized");
      OnFirebaseRemoteConfigInitializedSuccessfulEvent();
    } else {
      remote->FirebaseRemoteConfigInitializedSuccessful.Subscribe(
          this, &ZephSDK::OnFirebaseRemoteConfigInitializedSuccessfulEvent);
    }
  }
  CheckAndInitProviders();
  // The check can raise events whose handlers destroy the SDK, and a subscription made after
  // OnDestroy would not be removed again.
  if (wasDestroyed) return;
  // Once more: from now on every consent change runs the check twice.
  if (auto consent = ConsentService()) {
    consent->ConsentStatusChanged.Subscribe(this, &ZephSDK::OnConsentStatusChanged);
    subscriptions_->consent = consent;
  }
}

void ZephSDK::OnFirebaseRemoteConfigInitializedSuccessfulEvent() {
  auto remote = RemoteConfigService();
  if (!remote) return;
  // Makes the hook run once per subscription, so a repeated event does not fetch again. When the
  // method was called directly there is nothing to remove.
  remote->FirebaseRemoteConfigInitializedSuccessful.Unsubscribe(
      this, &ZephSDK::OnFirebaseRemoteConfigInitializedSuccessfulEvent);
  Log::Info("ZephSDK :: OnFirebaseRemoteConfigInitializedSuccessfulEvent");
  Log::Info("ZephSDK :: FetchRemoteConfig");
  remote->FetchRemoteConfig();
}

void ZephSDK::OnCoreDeinitialization() {
  if (auto consent = ConsentService())
    consent->ConsentStatusChanged.Unsubscribe(this, &ZephSDK::OnConsentStatusChanged);
}

void ZephSDK::UnsubscribeRemoteConfigWaits() {
  if (auto remote = RemoteConfigService()) {
    remote->RemoteConfigLoadingSucceeded.Unsubscribe(this, &ZephSDK::WaitForFetchSuccessfulConfig);
    remote->RemoteConfigLoadingFailed.Unsubscribe(this, &ZephSDK::WaitForFetchFailConfig);
  }
}

void ZephSDK::WatchRemoteConfigOutcome() {
  // Stops a second pair of handlers when this is called both at start-up and after framework
  // initialization.
  if (watchingRemoteConfig_) return;
  auto remote = RemoteConfigService();
  if (!remote) return;
  watchingRemoteConfig_ = true;
  subscriptions_->remote = remote;
  remote->RemoteConfigLoadingSucceeded.Subscribe(this, &ZephSDK::OnRemoteConfigLoaded);
  remote->RemoteConfigLoadingFailed.Subscribe(this, &ZephSDK::OnRemoteConfigFailed);
}

void ZephSDK::OnRemoteConfigLoaded(const IFirebaseRemoteConfigService::Dictionary&) {
  // Success and failure set the same flag: what counts is that the load has ended and no further
  // announcement should be waited for.
  remoteConfigOutcomeSeen_ = true;
}
void ZephSDK::OnRemoteConfigFailed() { remoteConfigOutcomeSeen_ = true; }

void ZephSDK::WaitForFetchSuccessfulConfig(const IFirebaseRemoteConfigService::Dictionary&) {
  // Both handlers go first, so one outcome starts the provider once. A failed load takes the same
  // path, and parameters then come from the local configuration.
  UnsubscribeRemoteConfigWaits();
  if (!wasDestroyed) StartCoroutine(WaitBeforeInitAdsProvider());
}

void ZephSDK::WaitForFetchFailConfig() {
  UnsubscribeRemoteConfigWaits();
  if (!wasDestroyed) StartCoroutine(WaitBeforeInitAdsProvider());
}

// ---- 5. the provider start ---------------------------------------------------------------------

bool ZephSDK::ShouldWaitBeforeIS(float& seconds) const {
  // The output always holds a usable number, whichever return is taken: 6 seconds unless the
  // configuration gives a valid one.
  seconds = kDefaultDeeplinkWait;
  // The timed wait applies to the first session only, and only when the configuration asks for it.
  if (!isFirstSession_ || GetLocalParameter("wait_for_deeplink") != "TRUE") return false;
  const ZephConfiguration* config = configuration_ ? &*configuration_ : nullptr;
  if (!config) return true;
  std::string text;
  // Two spellings of the key are accepted. The choice is made by presence, not by content, so an
  // empty "deeplink_wait_time" still hides the second key and leaves the default.
  if (config->Has("deeplink_wait_time"))
    text = config->Text("deeplink_wait_time");
  else if (config->Has("deepling_wait_time"))
    text = config->Text("deepling_wait_time");
  else
    return true;
  float parsed = 0;
  // For example, "2.5" gives 2.5 seconds, while "soon" or "-1" is refused and leaves 6.
  if (ParseSeconds(text, parsed)) seconds = parsed;
  return true;
}

engine::Routine ZephSDK::WaitBeforeInitAdsProvider() {
  // Set before the first wait, so that a provider check that runs while this routine is suspended
  // does not start another one.
  adsInitialized_ = true;
  co_await engine::WaitForEndOfFrame{};
  float seconds = 0;
  // Real time, so a paused or slowed game clock does not stretch the wait.
  if (ShouldWaitBeforeIS(seconds)) co_await engine::WaitForSecondsRealtime{seconds};
  // Unlike the timed wait, this applies in every session. If the conversion data is still missing,
  // InitAds is left to the event and the routine ends. If attribution offers no such event, the
  // provider starts right away.
  if (GetLocalParameter("wait_for_deeplink") == "TRUE" && appsFlyer_ &&
      !detail::HasConversionData(appsFlyer_.get())) {
    if (engine::Event<>* received = detail::ReceivedConversionData(appsFlyer_.get())) {
      received->Subscribe(this, &ZephSDK::InitAds);
      co_return;
    }
  }
  InitAds();
}

void ZephSDK::InitAds() {
  // InitAds is reached either from the routine or from this event. Removing the handler first
  // keeps later conversion data from calling it again.
  if (appsFlyer_)
    if (engine::Event<>* received = detail::ReceivedConversionData(appsFlyer_.get()))
      received->Unsubscribe(this, &ZephSDK::InitAds);
  // The completion flag makes this a one-time step. After the consent service has gone, no
  // provider is started either.
  if (wasDestroyed || !ConsentService() || initializationComplete) return;

  // Set before the event and before the provider exists, so a handler of InitializationStartEvent
  // sees the SDK as complete while adsProvider() is still empty.
  initializationComplete = true;
  InitializationStartEvent.Raise();

  bool manualCaching = GetLocalParameter("manual_interstitial_caching") == "TRUE";
  CreateProvider();
  // The completion flag stays set, so a build without a provider is not tried again in this run.
  if (!adsProvider_) {
    Log::Warning("ZephSDK :: no ad provider in this build; ads stay off");
    return;
  }
  // Consent and event handlers are in place before Initialize, so the provider starts with the
  // right consent and nothing it raises while starting is lost.
  adsProvider_->SetConsent(Status(ConsentType::PrivacyPolicy) == ConsentStatus::Granted);
  SetAdEvents();
  SetCustomDataWithMediationOnAppsFlyer(providerTag);
  // The parameter is automatic caching, the opposite of the configured value: "TRUE" in the
  // configuration passes false.
  adsProvider_->Initialize(!manualCaching);

  // The mechanisms get the provider last, when it has been initialized. Until then they exist
  // without one.
  if (IBannerMechanism* banner = bannerMechanism_.get()) banner->SetAdsProvider(adsProvider_);
  if (IInterstitialMechanism* interstitial = interstitialMechanism_.get())
    interstitial->SetAdsProvider(adsProvider_);
  if (IRewardedMechanism* rewarded = rewardedMechanism_.get()) rewarded->SetAdsProvider(adsProvider_);
}

void ZephSDK::CreateProvider() {
  // The store is read from the application identifier: one that ends in ".huawei" gets the
  // alternative provider, any other the mediation provider.
  detail::ProviderObject made =
      AndroidUtils::GetCurrentStorefront() == AndroidUtils::Storefront::HuaweiAppGallery
          ? detail::CreateAlternativeProvider(gameObject(), kAlternativeLoadDelay)
          : detail::CreateMediationProvider(gameObject());
  adsProvider_ = made.provider;
  providerObject_ = made.object;
  // Takes over whatever ownership came with the provider, so that it lives as long as the SDK
  // component.
  ownedProvider_ = std::move(made.owned);
}

void ZephSDK::SetCustomDataWithMediationOnAppsFlyer(const std::string& tag) {
  detail::AttributionSetAdditionalData({{"mediation", tag}});
}

void ZephSDK::SetAdEvents() {
  // The handlers capture this reference and not the SDK, so they can run after the component is
  // gone. The events they raise are static. This method is called once, from InitAds, and a second
  // call would double every report.
  engine::Ref<engine::Component> tracker = analyticsTracker_;
  if (IInterstitialMechanism* m = interstitialMechanism_.get()) {
    m->InterstitialCloseEvent.Subscribe([] { InterstitialCloseEvent.Raise(); });
    m->InterstitialDisplayEvent.Subscribe([tracker](const std::string& placement) {
      // The display is recorded before the public event is raised, so a throwing handler does not
      // cost the record.
      detail::TrackDisplay(tracker.get(), kInterstitial, placement);
      InterstitialDisplayEvent.Raise();
    });
    m->InterstitialClickEvent.Subscribe([] { InterstitialClickEvent.Raise(); });
    m->InterstitialFailEvent.Subscribe([] { InterstitialFailEvent.Raise(); });
  }
  if (IRewardedMechanism* m = rewardedMechanism_.get()) {
    m->VideoCachedSuccessfulEvent.Subscribe([tracker] { detail::TrackFill(tracker.get(), kRewarded); });
    m->VideoCanceledEvent.Subscribe([tracker] {
      VideoCancelEvent.Raise();
      detail::TrackFill(tracker.get(), kRewarded);
    });
    m->VideoClickEvent.Subscribe([] { VideoClickEvent.Raise(); });
    m->VideoSuccessEvent.Subscribe([] { VideoSuccessEvent.Raise(); });
    m->VideoFailEvent.Subscribe([tracker](const std::string& placement) {
      detail::TrackAdFail(tracker.get(), kRewarded, placement);
      VideoFailEvent.Raise();
    });
    m->VideoDisplayEvent.Subscribe([tracker](const std::string& placement) {
      detail::TrackDisplay(tracker.get(), kRewarded, placement);
      VideoDisplayEvent.Raise();
    });
  }
  if (adsProvider_) {
    adsProvider_->BannerShowEvent.Subscribe([tracker] {
      // The provider's banner event names no placement, so an empty one is recorded.
      detail::TrackDisplay(tracker.get(), kBanner, "");
      BannerDisplayEvent.Raise();
    });
  }
}

// ---- 6. public operations ----------------------------------------------------------------------

bool ZephSDK::InitializationComplete() { return initializationComplete; }

std::string ZephSDK::GetLocalParameter(const std::string& key) {
  // Starts the SDK if it is not running yet. A missing SDK, configuration or key all give the same
  // empty text.
  ZephSDK* sdk = Instance();
  if (!sdk || !sdk->configuration_) return {};
  return sdk->configuration_->Text(key);
}

std::string ZephSDK::GetRemoteParameter(const std::string& key) {
  auto remote = RemoteConfigService();
  // Until a load has succeeded there are no remote values, which lets GetParameter fall back to
  // the local ones.
  if (!remote || !remote->IsRemoteConfigLoaded()) return {};
  const auto& values = remote->RemoteConfig();
  auto it = values.find(key);
  return it == values.end() ? std::string() : it->second;
}

std::string ZephSDK::GetParameter(const std::string& key) {
  if (!Instance()) return {};
  std::string remote = GetRemoteParameter(key);
  // Remote wins over local: remote "FALSE" beats local "TRUE". An empty remote value counts as
  // absent, so it cannot blank out a local one.
  return remote.empty() ? GetLocalParameter(key) : remote;
}

std::string ZephSDK::GetAppId() {
  // Uses Live() and not Instance(), so asking for the identifier does not start the SDK. Before
  // the start it is empty.
  ZephSDK* sdk = Live();
  if (!sdk || !sdk->configuration_) return {};
  return sdk->configuration_->Text("appId");
}

bool ZephSDK::IsInterstitialReady(const std::string& placement) {
  ZephSDK* sdk = Instance();
  IInterstitialMechanism* m = sdk ? sdk->interstitialMechanism_.get() : nullptr;
  return m && m->IsInterstitialReady(placement);
}

bool ZephSDK::IsRewardedReady(const std::string& placement) {
  ZephSDK* sdk = Instance();
  IRewardedMechanism* m = sdk ? sdk->rewardedMechanism_.get() : nullptr;
  return m && m->IsRewardedReady(placement);
}

bool ZephSDK::IsRewardedShowed() {
  ZephSDK* sdk = Instance();
  IRewardedMechanism* m = sdk ? sdk->rewardedMechanism_.get() : nullptr;
  return m && m->IsRewardedShowed();
}

void ZephSDK::ShowInterstitial(const std::string& placement) {
  ZephSDK* sdk = Instance();
  if (!sdk || sdk->noAds_) return;
  IInterstitialMechanism* m = sdk->interstitialMechanism_.get();
  if (!m) return;
  // The banner is told only if an ad is ready to cover it. The show call goes to the mechanism in
  // either case, so it also learns of requests that cannot be met.
  if (m->IsInterstitialReady(placement))
    if (IBannerMechanism* banner = sdk->bannerMechanism_.get()) banner->FullscreenAdShowed();
  m->ShowInterstitial(placement);
}

void ZephSDK::ShowRewarded(const std::string& placement) {
  ZephSDK* sdk = Instance();
  // The no-ads flag is not checked here: rewarded videos stay available after DisableAds, unlike
  // interstitials.
  if (!sdk) return;
  IRewardedMechanism* m = sdk->rewardedMechanism_.get();
  if (!m) return;
  if (m->IsRewardedReady(placement))
    if (IBannerMechanism* banner = sdk->bannerMechanism_.get()) banner->FullscreenAdShowed();
  m->ShowRewarded(placement);
}

void ZephSDK::ShowBanner() {
  ZephSDK* sdk = Instance();
  if (!sdk || sdk->noAds_) return;
  if (IBannerMechanism* banner = sdk->bannerMechanism_.get()) banner->ShowBanner();
}

void ZephSDK::HideBanner() {
  ZephSDK* sdk = Instance();
  if (!sdk || sdk->noAds_) return;
  if (IBannerMechanism* banner = sdk->bannerMechanism_.get()) banner->HideBanner(true);
}

void ZephSDK::StartCachingInterstitial() {
  ZephSDK* sdk = Instance();
  // Empty until InitAds has created the provider, and the call is then dropped, not remembered.
  IAdsProvider* provider = sdk ? sdk->adsProvider() : nullptr;
  if (!provider || sdk->noAds_) return;
  provider->StartCachingInterstitial();
}

void ZephSDK::DisableAds(bool permanent) {
  ZephSDK* sdk = Instance();
  if (!sdk) return;
  // The stored value is read back at the next start. Without it the flag lasts as long as this SDK
  // object.
  if (permanent) engine::StoredSettings::SetInt(kNoAdsKey, 1);
  sdk->noAds_ = true;
}

void ZephSDK::TrackNoRewardedVideo(const std::string& placement) {
  ZephSDK* sdk = Instance();
  if (!sdk) return;
  detail::TrackAdFail(sdk->analyticsTracker_.get(), kRewarded, placement);
}

engine::Task<void> ZephSDK::ShowConsent() {
  auto consent = ConsentService();
  // Failures, a missing service as well as an error in the result, reach the caller as exceptions.
  // The decisions themselves arrive through the consent service's change event.
  if (!consent) throw std::runtime_error("ZephSDK :: ShowConsent: no consent service");
  Quorvex::Privacy::ConsentViewResult result =
      co_await consent->AskForConsentAsync(ConsentType::PrivacyPolicy | ConsentType::Analytics);
  if (result.HasError()) throw std::runtime_error("ZephSDK :: ShowConsent: " + result.Error());
}

namespace {
engine::Task<void> AskForAdvertisingIdentifier() {
  // Nobody awaits this task, so an exception leaving it would reach no caller. Errors are logged
  // here instead.
  try {
    auto consent = ConsentService();
    // A user who has already refused is not asked again.
    if (!consent || consent->GetConsentStatus(ConsentType::AdvertisingIdentifier) == ConsentStatus::Denied)
      co_return;
    Quorvex::Privacy::ConsentViewResult result =
        co_await consent->AskForConsentAsync(ConsentType::AdvertisingIdentifier);
    if (result.HasError()) Log::Error("Error while showing popup");
  } catch (const std::exception&) {
    Log::Error("Error while showing popup");
  }
}
}  // namespace

void ZephSDK::SetReviewMode(bool reviewMode) {
  if (!reviewMode) return;
  ZephSDK* sdk = Instance();
  if (!sdk || sdk->reviewPopupShowed_) return;
  // Only an explicit "FALSE", in any case, turns the popup off, and a missing parameter allows it.
  // The shown flag is not set on this path, so a later call can still show the popup once the
  // parameter has changed.
  if (Upper(GetParameter("ZephSDK_SHOW_IDFA_POPUP")) == "FALSE") return;
  sdk->reviewPopupShowed_ = true;
  AskForAdvertisingIdentifier();  // runs by itself; its end is logged, not awaited
}

std::string ZephSDK::GetDeviceRegion() {
  ZephSDK* sdk = Instance();
  DeviceRegionMechanism* region = sdk ? sdk->deviceRegionMechanism() : nullptr;
  // Empty text means there is no SDK or no region component, which differs from the component's
  // own "US" fallback.
  return region ? region->GetDeviceRegion() : std::string();
}

void ZephSDK::ShowWifiSettings() {
  // Every handle is released by its destructor, also when a step throws; the failure goes on to
  // the caller.
  engine::NativeClass player("com.wendlow.engine.Player");
  engine::NativeObject activity = player.GetStatic<engine::NativeObject>("currentActivity");
  engine::NativeClass intentClass("android.content.Intent");
  engine::NativeObject intent = intentClass.New("android.settings.WIFI_SETTINGS");
  activity.Call("startActivity", intent);
}

namespace {
std::shared_ptr<IFirebaseCrashlyticsService> Crashlytics() {
  return Core::GetService<IFirebaseCrashlyticsService>();
}
}  // namespace

void ZephSDK::CrashlyticsSetCustomKey(const std::string& key, const std::string& value) {
  // Without the Crashlytics service the call is dropped silently, as in the other Crashlytics
  // methods below.
  if (auto c = Crashlytics()) c->SetCustomKey(key, value);
}
// Needed for string literals: C++ prefers the built-in conversion from pointer to bool over
// building a std::string, so without this overload a literal would be stored as true.
void ZephSDK::CrashlyticsSetCustomKey(const std::string& key, const char* value) {
  CrashlyticsSetCustomKey(key, std::string(value ? value : ""));
}
void ZephSDK::CrashlyticsSetCustomKey(const std::string& key, int value) {
  if (auto c = Crashlytics()) c->SetCustomKey(key, value);
}
void ZephSDK::CrashlyticsSetCustomKey(const std::string& key, float value) {
  if (auto c = Crashlytics()) c->SetCustomKey(key, value);
}
void ZephSDK::CrashlyticsSetCustomKey(const std::string& key, bool value) {
  if (auto c = Crashlytics()) c->SetCustomKey(key, value);
}
void ZephSDK::CrashlyticsLogMessage(const std::string& message) {
  if (auto c = Crashlytics()) c->LogMessage(message);
}
void ZephSDK::CrashlyticsSetUserId(const std::string& identifier) {
  if (auto c = Crashlytics()) c->SetUserId(identifier);
}
void ZephSDK::CrashlyticsLogException(const std::exception& ex) {
  if (auto c = Crashlytics()) c->LogException(ex);
}
void ZephSDK::SetCrashlyticsCollectionEnabled(bool enabled) {
  if (auto c = Crashlytics()) c->SetCrashlyticsCollectionEnabled(enabled);
}

void ZephSDK::RegisterNotification() {}
void ZephSDK::SendEvent(const std::string&) {}
void ZephSDK::SendEvent(const std::string&, const Quorvex::Firebase::IFirebaseService::Parameters&) {}
void ZephSDK::SetProperty(const std::string&, const std::string&) {}

void IOSReviewController::RequestReview() {}
void StoreNativeView::ShowAppInStore(const std::string&) {}

// ---- 7. foreground and destruction -------------------------------------------------------------

void ZephSDK::OnApplicationPause(bool paused) {
  // Raised only when a pause ends. A first call with false, with no pause before it, raises
  // nothing.
  if (isPaused_ && !paused) BackFromBackgroundEvent.Raise();
  isPaused_ = paused;
}

void ZephSDK::OnDestroy() {
  // Set first, so that anything called during the teardown finds no live SDK and does not start a
  // new one.
  wasDestroyed = true;
  if (instance == this) instance = nullptr;
  // UnsubscribeAll and not single removals, because a handler may be subscribed more than once, as
  // the consent handler is after framework initialization.
  Core::InitializationSucceeded.UnsubscribeAll(this);
  Core::WillDeinitialize.UnsubscribeAll(this);
  // Null if the component is destroyed before StartZephSDK has filled it in.
  if (subscriptions_) {
    if (auto consent = subscriptions_->consent.lock()) consent->ConsentStatusChanged.UnsubscribeAll(this);
    if (auto remote = subscriptions_->remote.lock()) {
      remote->FirebaseRemoteConfigInitializedSuccessful.UnsubscribeAll(this);
      remote->RemoteConfigLoadingSucceeded.UnsubscribeAll(this);
      remote->RemoteConfigLoadingFailed.UnsubscribeAll(this);
    }
  }
  // InitAds may still be waiting for conversion data, and must not be called on a destroyed
  // component.
  if (appsFlyer_)
    if (engine::Event<>* received = detail::ReceivedConversionData(appsFlyer_.get()))
      received->UnsubscribeAll(this);
}

}  // namespace Talvex::Zeph
