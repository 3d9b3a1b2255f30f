/*
 * Drives an ad-mediation SDK through start-up, loading and showing. Initialize reads the unit ids,
 * applies the consent and starts the SDK; the SDK's initialised callback then subscribes the ad
 * handlers and requests the first loads. From there the interstitial and rewarded units each run
 * in a cycle: a load either resets the failure count or schedules a later retry, and a closed or
 * failed show requests the next ad. Show requests keep their placement in a field, from which the
 * display and failure events take it. Unsubscribe undoes the subscriptions and runs on
 * re-initialisation and on destruction.
 */
#include "sdk/mediation/app_lovin_provider.h"

// Sections: retry delays; set-up and consent; interstitial unit; rewarded unit; banner; paid
// impressions; waiting routines.

#include <any>
#include <cmath>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/native/native_object.h"
#include "framework/bridges/attribution_sdk.h"
#include "framework/bridges/firebase_service.h"
#include "framework/bridges/mediation_sdk.h"
#include "framework/bridges/outside_sdks.h"
#include "framework/core/core.h"
#include "framework/logger/log.h"
#include "sdk/analytics/ad_impression_tracker.h"
#include "sdk/zeph_sdk.h"

namespace Talvex::Zeph {

using Quorvex::Bridges::IMediationSdk;
using Quorvex::Bridges::MediationAdInfo;
using Quorvex::Bridges::MediationError;
using Quorvex::Bridges::MediationReward;

// ---- retry delays ----------------------------------------------------------------------------

float AppLovinProvider::RetryDelaySeconds(float failures) { return std::pow(2.0f, failures / 2.0f); }

float AppLovinProvider::NextRetryCount(float failures) {
  // With 254 failures the next count is 255, whose delay of 2^127.5 (about 2.4e38) still fits a
  // float. With 255 the next delay would be 2^128, past the largest float, so the count stays at
  // 255.
  const float next = failures + 1;
  // The delay grows without a bound on purpose, but a count whose delay is no longer a finite
  // float would wait forever (or not at all, depending on how the clock meets infinity): the count
  // stops where the next step would overflow.
  return std::isfinite(RetryDelaySeconds(next)) ? next : failures;
}

// ---- set-up and consent ----------------------------------------------------------------------

AppLovinProvider::AppLovinProvider()
    : localParameter([](const std::string& key) { return ZephSDK::GetLocalParameter(key); }),
      parameter([](const std::string& key) { return ZephSDK::GetParameter(key); }) {}

// Unsubscribe may already have run in OnDestroy, so it has to stay harmless when nothing is bound
// any more.
AppLovinProvider::~AppLovinProvider() { Unsubscribe(); }

void AppLovinProvider::OnDestroy() { Unsubscribe(); }

// The common gate for queries and requests: false without an SDK object and also until it has
// finished starting. Once it returns true, sdk_ may be dereferenced.
bool AppLovinProvider::SdkInitialized() const { return sdk_ && sdk_->IsInitialized(); }

// Only stores the answer, which Initialize later hands to ChangeConsent. An answer that changes
// after start-up has to go through ChangeConsent to reach the SDK.
void AppLovinProvider::SetConsent(bool hasConsent) { consent = hasConsent; }

void AppLovinProvider::Initialize(bool autoCaching) {
  engine::Debug::Log("START Init AppLovin");

  // Created before the SDK lookup, so the tracker exists even when this method returns early.
  engine::GameObject& trackerObject = gameObject().scene().CreateGameObject("AdImpressionTracker");
  auto& tracker = trackerObject.AddComponent<AdImpressionTracker>();
  tracker.GetLifetimeRevenue();
  trackerObject.transform().SetParent(&transform());
  impressionTracker = &tracker;

  autoInterstitialCaching = autoCaching;
  // Calling an empty std::function throws, so a cleared source yields an empty text instead.
  auto local = [this](const char* key) { return localParameter ? localParameter(key) : std::string(); };
  const std::string sdkKey = local("AppLovin_id");
  videoId = local("applovin_video_id");
  interstitialId = local("applovin_interstitial_id");
  bannerId = local("applovin_banner_id");

  // Must come before sdk_ is replaced: handlers from an earlier Initialize are bound to the old
  // object and could not be reached afterwards.
  Unsubscribe();
  sdk_ = Quorvex::Bridges::OutsideSdks::Get<IMediationSdk>();
  if (!sdk_) {
    // Without the mediation SDK every query stays false and every request does nothing.
    Quorvex::Log::Warning("AppLovinProvider :: no ad-mediation SDK on this device");
    engine::Debug::Log("END Init AppLivin");
    return;
  }

  // Consent, user id and key all go in before InitializeSdk, so the SDK starts with them in place.
  ChangeConsent(consent);

  // The attribution SDK is optional; without it no user id is set and the start goes on.
  if (auto attribution = Quorvex::Bridges::OutsideSdks::Get<Quorvex::Bridges::IAttributionSdk>())
    sdk_->SetUserId(attribution->GetAppsFlyerId());

  // Subscribed, with the flag set, before InitializeSdk, so that a callback raised within that
  // call would be handled too.
  sdk_->OnSdkInitialized.Subscribe(this, &AppLovinProvider::OnSdkInitialized);
  subscribedToInitialized_ = true;
  sdk_->SetSdkKey(sdkKey);
  sdk_->InitializeSdk();
  engine::Debug::Log("END Init AppLivin");
}

// Works on its own as well as from Initialize, since it looks up the SDK itself when sdk_ is still
// empty.
void AppLovinProvider::ChangeConsent(bool changeConsent) {
  if (changeConsent) {
    // The audience network's data-processing options: an empty list of options, country 0,
    // state 0. The handles are released by their destructors on every path; a device without the
    // audience network's class still gets the mediation consent below.
    try {
      // Builds a Java String array of length 0 by reflection: Class.forName gives the element
      // type, Array.newInstance the array.
      engine::NativeClass stringClass("java.lang.Class");
      engine::NativeObject stringType =
          stringClass.CallStatic<engine::NativeObject>("forName", "java.lang.String");
      engine::NativeClass arrayClass("java.lang.reflect.Array");
      engine::NativeObject emptyArray =
          arrayClass.CallStatic<engine::NativeObject>("newInstance", stringType, 0);
      engine::NativeClass adSettings("com.facebook.ads.AdSettings");
      adSettings.CallStatic("setDataProcessingOptions", emptyArray, 0, 0);
    } catch (const std::exception& e) {
      Quorvex::Log::Warning(std::string("AppLovinProvider :: the audience network's data-processing options "
                                        "could not be set: ") +
                            e.what());
    }
  }
  consent = changeConsent;
  if (!sdk_) sdk_ = Quorvex::Bridges::OutsideSdks::Get<IMediationSdk>();
  if (!sdk_) return;
  sdk_->SetHasUserConsent(consent);
  // The two flags are opposites: a granted consent sends true and false, a refused one false and
  // true.
  sdk_->SetDoNotSell(!consent);
}

// Removes its own subscription first, so a repeated callback neither binds the handlers twice nor
// requests the first loads again.
void AppLovinProvider::OnSdkInitialized() {
  if (subscribedToInitialized_) {
    sdk_->OnSdkInitialized.Unsubscribe(this, &AppLovinProvider::OnSdkInitialized);
    subscribedToInitialized_ = false;
  }
  // The four ad kinds can share one handler because the ad info carries the unit and the format.
  sdk_->OnInterstitialRevenuePaid.Subscribe(this, &AppLovinProvider::ImpressionSuccessEvent);
  sdk_->OnRewardedAdRevenuePaid.Subscribe(this, &AppLovinProvider::ImpressionSuccessEvent);
  sdk_->OnBannerRevenuePaid.Subscribe(this, &AppLovinProvider::ImpressionSuccessEvent);
  sdk_->OnRewardedInterstitialRevenuePaid.Subscribe(this, &AppLovinProvider::ImpressionSuccessEvent);
  // The order decides which load is requested first: rewarded, then interstitial.
  SetupRewardedAds();
  SetupInterstitialAds();
}

// The handlers are bound before the first load, so its result cannot arrive unheard. Unlike the
// interstitial, this unit has no manual mode.
void AppLovinProvider::SetupRewardedAds() {
  sdk_->OnRewardedAdLoaded.Subscribe(this, &AppLovinProvider::OnRewardedAdLoaded);
  sdk_->OnRewardedAdLoadFailed.Subscribe(this, &AppLovinProvider::OnRewardedAdLoadFailed);
  sdk_->OnRewardedAdDisplayFailed.Subscribe(this, &AppLovinProvider::OnRewardedAdDisplayFailed);
  sdk_->OnRewardedAdDisplayed.Subscribe(this, &AppLovinProvider::OnRewardedAdDisplayed);
  sdk_->OnRewardedAdClicked.Subscribe(this, &AppLovinProvider::OnRewardedAdClicked);
  sdk_->OnRewardedAdHidden.Subscribe(this, &AppLovinProvider::OnRewardedAdHidden);
  sdk_->OnRewardedAdReceivedReward.Subscribe(this, &AppLovinProvider::OnRewardedAdReceivedReward);
  LoadRewardedAd();
}

void AppLovinProvider::SetupInterstitialAds() {
  sdk_->OnInterstitialLoaded.Subscribe(this, &AppLovinProvider::OnInterstitialLoaded);
  sdk_->OnInterstitialLoadFailed.Subscribe(this, &AppLovinProvider::OnInterstitialLoadFailed);
  sdk_->OnInterstitialDisplayFailed.Subscribe(this, &AppLovinProvider::OnInterstitialDisplayFailed);
  sdk_->OnInterstitialDisplayed.Subscribe(this, &AppLovinProvider::OnInterstitialDisplayed);
  sdk_->OnInterstitialClicked.Subscribe(this, &AppLovinProvider::OnInterstitialClicked);
  sdk_->OnInterstitialHidden.Subscribe(this, &AppLovinProvider::OnInterstitialHidden);
  // Without automatic caching the first load waits for StartCachingInterstitial. Reloads after a
  // close or a failure do not consult this flag.
  if (autoInterstitialCaching) CacheInterstitial();
}

void AppLovinProvider::Unsubscribe() {
  if (!sdk_) return;
  // The SDK outlives the provider (it belongs to the device): every handler bound to this
  // provider goes with it.
  sdk_->OnSdkInitialized.UnsubscribeAll(this);
  // Each event subscribed to anywhere in this class needs its line here, including the two banner
  // events that ShowBanner binds late. A missing line would leave the SDK calling a destroyed
  // object.
  sdk_->OnInterstitialLoaded.UnsubscribeAll(this);
  sdk_->OnInterstitialLoadFailed.UnsubscribeAll(this);
  sdk_->OnInterstitialDisplayFailed.UnsubscribeAll(this);
  sdk_->OnInterstitialDisplayed.UnsubscribeAll(this);
  sdk_->OnInterstitialClicked.UnsubscribeAll(this);
  sdk_->OnInterstitialHidden.UnsubscribeAll(this);
  sdk_->OnInterstitialRevenuePaid.UnsubscribeAll(this);
  sdk_->OnRewardedAdLoaded.UnsubscribeAll(this);
  sdk_->OnRewardedAdLoadFailed.UnsubscribeAll(this);
  sdk_->OnRewardedAdDisplayFailed.UnsubscribeAll(this);
  sdk_->OnRewardedAdDisplayed.UnsubscribeAll(this);
  sdk_->OnRewardedAdClicked.UnsubscribeAll(this);
  sdk_->OnRewardedAdHidden.UnsubscribeAll(this);
  sdk_->OnRewardedAdReceivedReward.UnsubscribeAll(this);
  sdk_->OnRewardedAdRevenuePaid.UnsubscribeAll(this);
  sdk_->OnBannerClicked.UnsubscribeAll(this);
  sdk_->OnBannerLoadFailed.UnsubscribeAll(this);
  sdk_->OnBannerRevenuePaid.UnsubscribeAll(this);
  sdk_->OnRewardedInterstitialRevenuePaid.UnsubscribeAll(this);
  subscribedToInitialized_ = false;
}

// ---- interstitial unit -----------------------------------------------------------------------

void AppLovinProvider::StartCachingInterstitial() {
  // With automatic caching the provider's own cycle already requests the loads.
  if (!autoInterstitialCaching) CacheInterstitial();
}

void AppLovinProvider::CacheInterstitial() {
  if (SdkInitialized()) LoadInterstitial();
}

void AppLovinProvider::LoadInterstitial() {
  // Checks only that the SDK object exists. CacheInterstitial adds the initialised check, and the
  // other methods here load through it.
  if (!sdk_) return;
  sdk_->LoadInterstitial(interstitialId);
  GetInterstitialRequestEvent.Raise();
}

bool AppLovinProvider::IsInterstitialReady(const std::string& /*placement*/) {
  // Readiness belongs to the one ad unit, so the placement plays no part in it.
  return SdkInitialized() && sdk_->IsInterstitialReady(interstitialId);
}

void AppLovinProvider::ShowAdWithLocation(const std::string& placement) {
  if (!SdkInitialized() || !sdk_->IsInterstitialReady(interstitialId)) return;
  // Kept for OnInterstitialDisplayed, and stored before the show so that it is in place whenever
  // that callback comes.
  lastInterstitialPlacement = placement;
  sdk_->ShowInterstitial(interstitialId, placement);
  // Stays true until the display-failed or hidden callback clears it.
  isAdShow = true;
}

void AppLovinProvider::OnInterstitialLoaded(const std::string&, const MediationAdInfo&) {
  // A success ends the run of failures, so the next failure waits the shortest delay again, about
  // 1.41 s.
  retryInterstitialAttempt = 0;
  InterstitialCachedSuccessfulEvent.Raise();
}

void AppLovinProvider::OnInterstitialLoadFailed(const std::string&, const MediationError&) {
  InterstitialCachedFailEvent.Raise();
  // Counted before the delay is taken: the first failure gives 1 and 1.41 s, the third gives 3 and
  // 2.83 s.
  retryInterstitialAttempt = NextRetryCount(retryInterstitialAttempt);
  StartCoroutine(WaitForLoadInterstitial(RetryDelaySeconds(retryInterstitialAttempt)));
}

void AppLovinProvider::OnInterstitialDisplayed(const std::string&, const MediationAdInfo&) {
  InterstitialDisplayEvent.Raise(lastInterstitialPlacement);
}

void AppLovinProvider::OnInterstitialClicked(const std::string&, const MediationAdInfo&) {
  InterstitialClickedEvent.Raise();
}

void AppLovinProvider::OnInterstitialDisplayFailed(const std::string&, const MediationError&,
                                                   const MediationAdInfo&) {
  // Cleared before the event, so a listener that asks IsAdShowed gets the new state.
  isAdShow = false;
  AdFailEvent.Raise();
  CacheInterstitial();
}

void AppLovinProvider::OnInterstitialHidden(const std::string&, const MediationAdInfo&) {
  isAdShow = false;
  EndOfAdEvent.Raise();
  CacheInterstitial();
}

// ---- rewarded unit ---------------------------------------------------------------------------

void AppLovinProvider::LoadRewardedAd() {
  // Before the SDK has initialised a load request does nothing.
  if (!SdkInitialized()) return;
  // Raised before the request, so listeners would see it ahead of the result even if the SDK
  // answered within the call.
  GetVideoRequestEvent.Raise();
  sdk_->LoadRewardedAd(videoId);
}

void AppLovinProvider::CacheVideo(int /*variant*/) { LoadRewardedAd(); }

bool AppLovinProvider::IsVideoAvailable(const std::string& /*placement*/) {
  return SdkInitialized() && sdk_->IsRewardedAdReady(videoId);
}

bool AppLovinProvider::IsVideoShowed() { return isVideoShowed; }

void AppLovinProvider::ShowVideo(const std::string& placement) {
  // Stored before the readiness check because the failure path reports this placement too.
  lastVideoPlacement = placement;
  if (SdkInitialized() && sdk_->IsRewardedAdReady(videoId)) {
    // Set before the SDK call, so a callback raised within it can clear the flag for good.
    isVideoShowed = true;
    sdk_->ShowRewardedAd(videoId, placement);
  } else {
    // Postponed to the end of the frame, so the caller does not receive VideoFailEvent while still
    // inside ShowVideo.
    StartCoroutine(WaitBeforeFailVideo());
  }
}

void AppLovinProvider::OnRewardedAdLoaded(const std::string&, const MediationAdInfo&) {
  // Each unit has its own count, so failures of one do not lengthen the delays of the other.
  retryAttempt = 0;
  VideoCachedSuccessfulEvent.Raise();
}

void AppLovinProvider::OnRewardedAdLoadFailed(const std::string&, const MediationError&) {
  VideoCachedFailEvent.Raise();
  retryAttempt = NextRetryCount(retryAttempt);
  StartCoroutine(WaitForLoadReward(RetryDelaySeconds(retryAttempt)));
}

void AppLovinProvider::OnRewardedAdDisplayed(const std::string&, const MediationAdInfo&) {
  VideoDisplayEvent.Raise(lastVideoPlacement);
}

void AppLovinProvider::OnRewardedAdClicked(const std::string&, const MediationAdInfo&) {
  VideoClickEvent.Raise();
}

void AppLovinProvider::OnRewardedAdReceivedReward(const std::string&, const MediationReward&,
                                                  const MediationAdInfo&) {
  // Only a mark. WaitBeforeEndVideo turns it into an event after the close.
  wasRewarded = true;
}

void AppLovinProvider::OnRewardedAdDisplayFailed(const std::string&, const MediationError&,
                                                 const MediationAdInfo&) {
  // A reward mark must not carry over from a failed video to the next one.
  wasRewarded = false;
  VideoFailEvent.Raise(lastVideoPlacement);
  isVideoShowed = false;
  LoadRewardedAd();
}

void AppLovinProvider::OnRewardedAdHidden(const std::string&, const MediationAdInfo&) {
  // The outcome follows half a second later, while the reload below starts at once.
  // GetVideoRequestEvent therefore comes before the success or cancel event.
  StartCoroutine(WaitBeforeEndVideo());
  isVideoShowed = false;
  LoadRewardedAd();
}

// ---- banner ----------------------------------------------------------------------------------

void AppLovinProvider::ShowBanner() {
  if (!SdkInitialized()) return;
  BannerShowEvent.Raise();
  // The handlers are bound on the first show only; binding them on each show could report one
  // click several times.
  if (!isBannerCreated) {
    sdk_->OnBannerClicked.Subscribe(this, &AppLovinProvider::OnBannerClicked);
    sdk_->OnBannerLoadFailed.Subscribe(this, &AppLovinProvider::OnBannerLoadFailed);
    sdk_->CreateBanner(bannerId, Quorvex::Bridges::BannerPosition::BottomCenter);
    isBannerCreated = true;
  }
  sdk_->ShowBanner(bannerId);
}

void AppLovinProvider::HideBanner() {
  if (!SdkInitialized()) return;
  sdk_->HideBanner(bannerId);
  BannerHideEvent.Raise();
}

void AppLovinProvider::OnBannerClicked(const std::string& adUnitId, const MediationAdInfo&) {
  ClickOnBannerEvent.Raise(adUnitId);
}

// A failed banner load raises no event and schedules no retry here.
void AppLovinProvider::OnBannerLoadFailed(const std::string&, const MediationError&) {}

// ---- paid impressions ------------------------------------------------------------------------

void AppLovinProvider::ImpressionSuccessEvent(const std::string& /*adUnitId*/,
                                              const MediationAdInfo& adInfo) {
  std::map<std::string, std::any> impression{{"adUnitId", adInfo.adUnitIdentifier},
                                             {"networkName", adInfo.networkName},
                                             {"creativeIdentifier", adInfo.creativeIdentifier},
                                             {"placement", adInfo.placement},
                                             {"revenue", adInfo.revenue}};
  // Asked again for each impression and compared exactly: only TRUE stops the tracker, while true
  // in small letters or an empty value leaves it on.
  const std::string disabled =
      parameter ? parameter("ZephSDK_DISABLE_SENDING_IMPRESSION_DATA_IS") : std::string();
  if (disabled != "TRUE" && impressionTracker)
    impressionTracker->TrackImpression(impression, AdMediationName, adInfo.revenue);

  // The analytics events do not depend on the switch above.
  Quorvex::Firebase::IFirebaseService::Parameters parameters{{"ad_platform", std::string("appLovinMAX")},
                                                             {"ad_source", adInfo.networkName},
                                                             {"ad_format", adInfo.adFormat},
                                                             {"ad_unit_name", adInfo.adUnitIdentifier},
                                                             {"currency", std::string("USD")},
                                                             {"value", adInfo.revenue}};
  // The service is optional; without it the revenue has still reached the tracker.
  if (auto analytics = Quorvex::Core::GetService<Quorvex::Firebase::IFirebaseService>()) {
    analytics->LogEvent("ad_impression", parameters);
    analytics->LogEvent("custom_ad_impression", parameters);
  }
}

// ---- waiting routines ------------------------------------------------------------------------

engine::Routine AppLovinProvider::WaitBeforeEndVideo() {
  // Leaves time for a late reward callback: a reward 0.4 s after the close still ends in
  // VideoSuccessEvent.
  co_await engine::WaitForSecondsRealtime{0.5f};
  if (wasRewarded)
    VideoSuccessEvent.Raise();
  else
    VideoCaneceledEvent.Raise();
  // Otherwise a later video closed without a reward would count as rewarded.
  wasRewarded = false;
}

engine::Routine AppLovinProvider::WaitBeforeFailVideo() {
  co_await engine::WaitForEndOfFrame{};
  VideoFailEvent.Raise(lastVideoPlacement);
}

engine::Routine AppLovinProvider::WaitForLoadInterstitial(float seconds) {
  co_await engine::WaitForSecondsRealtime{seconds};
  CacheInterstitial();
}

engine::Routine AppLovinProvider::WaitForLoadReward(float seconds) {
  // If this reload fails too, OnRewardedAdLoadFailed starts the next wait with a longer delay, so
  // the tries go on without a limit.
  co_await engine::WaitForSecondsRealtime{seconds};
  LoadRewardedAd();
}

}  // namespace Talvex::Zeph
