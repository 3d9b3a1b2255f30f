/*
 * Drives a native ad plugin for interstitials, rewarded videos and banners, and turns the messages
 * it sends back into provider events. Initialize must come first: it obtains the plugin, binds the
 * receiver object and passes the ids. A failed load or a closed ad leads to LoadNextInterstitial
 * or LoadNextVideo, which start a timed wait on the receiver; when the wait ends the plugin is
 * asked to load, and its answer comes back as another message. Interstitials follow that loop only
 * when autoloading is on, videos whenever the plugin is there.
 */
#include "sdk/mediation/huawei_ads_service.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/game_object.h"
#include "framework/bridges/native_proxy_utility.h"
#include "framework/logger/log.h"
#include "sdk/zeph_sdk.h"

namespace Talvex::Zeph {

namespace {
constexpr const char* kTypeName = "HuaweiAdsService";

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}
}  // namespace

// ---- HuaweiAdsComponent ----------------------------------------------------------------------

HuaweiAdsComponent::HuaweiAdsComponent() {
  // Each message goes to the service's handler of the same name (dropped without a service).
#define WENDLOW_HUAWEI_MESSAGE(name)                              \
  RegisterMessageHandler(#name, [this](const std::string& text) { \
    if (service_) service_->name(text);                           \
  })
  // The macro makes both the message string and the member call from one name, so renaming a
  // handler also changes the message it answers to. The lambda reads service_ when a message
  // arrives, so SetService takes effect without registering again.
  WENDLOW_HUAWEI_MESSAGE(OnInterstitialLoadSucceeded);
  WENDLOW_HUAWEI_MESSAGE(OnInterstitialLoadFailed);
  WENDLOW_HUAWEI_MESSAGE(OnInterstitialOpened);
  WENDLOW_HUAWEI_MESSAGE(OnInterstitialClicked);
  WENDLOW_HUAWEI_MESSAGE(OnInterstitialClosed);
  WENDLOW_HUAWEI_MESSAGE(OnInterstitialFailed);
  WENDLOW_HUAWEI_MESSAGE(OnVideoLoadSucceeded);
  WENDLOW_HUAWEI_MESSAGE(OnVideoLoadFailed);
  WENDLOW_HUAWEI_MESSAGE(OnVideoOpened);
  WENDLOW_HUAWEI_MESSAGE(OnVideoClicked);
  WENDLOW_HUAWEI_MESSAGE(OnVideoClosed);
  WENDLOW_HUAWEI_MESSAGE(OnVideoFinished);
  WENDLOW_HUAWEI_MESSAGE(OnVideoCancelled);
  WENDLOW_HUAWEI_MESSAGE(OnVideoRewarded);
  WENDLOW_HUAWEI_MESSAGE(OnVideoFailed);
  WENDLOW_HUAWEI_MESSAGE(OnBannerLoadSucceeded);
  WENDLOW_HUAWEI_MESSAGE(OnBannerLoadFailed);
  WENDLOW_HUAWEI_MESSAGE(OnBannerOpened);
  WENDLOW_HUAWEI_MESSAGE(OnBannerClicked);
  WENDLOW_HUAWEI_MESSAGE(OnBannerClosed);
  WENDLOW_HUAWEI_MESSAGE(OnBannerFailed);
#undef WENDLOW_HUAWEI_MESSAGE
}

// ---- set-up ----------------------------------------------------------------------------------

HuaweiAdsService::HuaweiAdsService()
    : localParameter([](const std::string& key) { return ZephSDK::GetLocalParameter(key); }) {}

// Detaches only while the receiver still points here: a second service that has bound itself to
// the same object keeps its messages. Detaching also makes pending load waits end without calling
// into this object.
HuaweiAdsService::~HuaweiAdsService() {
  if (auto* receiver = receiver_.get(); receiver && receiver->service() == this)
    receiver->SetService(nullptr);
}

float HuaweiAdsService::NextLoadDelay(float delay) {
  // The delay doubles without a bound on purpose; it stops where doubling would overflow, so a
  // long run of failures waits very long but never forever.
  const float doubled = delay * 2;
  // From 0.5 the delays run 1, 2, 4 and so on up to 2^127; doubling that gives infinity, so 2^127
  // is returned again.
  return std::isfinite(doubled) ? doubled : delay;
}

void HuaweiAdsService::Trace(const char* what) const {
  Quorvex::Log::Info(std::string(kTypeName) + "::" + what);
}

// Guards the commands. The queries test plugin_ themselves, so polling them without a plugin logs
// no warning.
bool HuaweiAdsService::Ready(const char* what) const {
  if (plugin_) return true;
  Quorvex::Log::Warning(std::string(kTypeName) + "::" + what + " :: the ad plugin is not initialised");
  return false;
}

// Only stores the value. Initialize hands it to the plugin, so consent has to be set before that
// call.
void HuaweiAdsService::SetConsent(bool consent) {
  Trace("SetConsent");
  hasConsent = consent;
}

void HuaweiAdsService::Initialize(bool autoInterstitialCaching) {
  Trace("Initialize");
  shouldAutoloadInterstitials = autoInterstitialCaching;
  try {
    pluginClass_.emplace(kPluginClass);
    plugin_ = pluginClass_->CallStatic<engine::NativeObject>("getInstance");
    receiverObjectName = pluginClass_->GetStatic<std::string>("ENGINE_GAME_OBJECT");
    // The receiver exists and points here before the plugin's "initialize" call, so a message sent
    // in answer to it finds its handler.
    auto& receiver = Quorvex::Native::NativeProxyUtility::GetOrCreate<HuaweiAdsComponent>(receiverObjectName);
    receiver.SetService(this);
    receiver_ = &receiver;
    // Calling an empty std::function would throw, so a cleared localParameter reads as an empty
    // string for each key.
    auto local = [this](const char* key) { return localParameter ? localParameter(key) : std::string(); };
    interstitialId = local("HUAWEI_ADS_INTERSTITIAL_ID");
    videoId = local("HUAWEI_ADS_VIDEO_ID");
    bannerId = local("HUAWEI_ADS_BANNER_ID");
    plugin_.Call("initialize", interstitialId, videoId, bannerId);
    // Case does not matter: "True" and "TRUE" switch test mode on. Other texts, including an empty
    // one, switch it off.
    plugin_.Call("setTestMode", Lower(local("HUAWEI_ADS_TEST_MODE")) == "true");
    plugin_.Call("setConsent", hasConsent);
  } catch (const std::exception& e) {
    // A device without the plugin: the provider stays inert (queries false, requests nothing).
    Quorvex::Log::Warning(std::string(kTypeName) + "::Initialize :: " + e.what());
    // The exception may come after getInstance has already succeeded, for example from the
    // constant lookup. Releasing the object makes the plugin_ checks fail from here on, whichever
    // step threw.
    plugin_.Release();
    return;
  }
  if (shouldAutoloadInterstitials) LoadNextInterstitial();
  // The first loads also go through the wait, 0.5 s on a fresh service, rather than being
  // requested at once.
  LoadNextVideo();
}

// ---- queries and commands --------------------------------------------------------------------

void HuaweiAdsService::StartCachingInterstitial() {
  Trace("StartCachingInterstitial");
  if (Ready("StartCachingInterstitial")) plugin_.Call("loadInterstitial");
}

bool HuaweiAdsService::IsInterstitialReady(const std::string& /*placement*/) {
  Trace("IsInterstitialReady");
  return plugin_ && plugin_.Call<bool>("isInterstitialLoaded");
}

void HuaweiAdsService::ShowAdWithLocation(const std::string& /*placement*/) {
  Trace("ShowAdWithLocation");
  if (!Ready("ShowAdWithLocation")) return;
  // Three cases: a loaded ad is shown, one being loaded is left alone, and otherwise a load is
  // requested. The ad is not shown by itself when that load ends; the caller has to ask again.
  if (plugin_.Call<bool>("isInterstitialLoaded"))
    plugin_.Call("showInterstitial");
  else if (!plugin_.Call<bool>("isInterstitialLoading"))
    plugin_.Call("loadInterstitial");
}

bool HuaweiAdsService::IsVideoAvailable(const std::string& /*placement*/) {
  Trace("IsVideoAvailable");
  return plugin_ && plugin_.Call<bool>("isRewardedVideoLoaded");
}

bool HuaweiAdsService::IsVideoShowed() {
  Trace("IsVideoShowed");
  return plugin_ && plugin_.Call<bool>("isRewardedVideoShown");
}

void HuaweiAdsService::LoadVideo() {
  Trace("LoadVideo");
  if (Ready("LoadVideo")) plugin_.Call("loadRewardedVideo");
}

void HuaweiAdsService::ShowVideo(const std::string& /*placement*/) {
  Trace("ShowVideo");
  // A missing plugin and a video that is not loaded take the same path: the handler is called
  // directly, so the caller gets VideoFailEvent before this method returns. Ready is not used,
  // since it would only warn.
  if (plugin_ && plugin_.Call<bool>("isRewardedVideoLoaded"))
    plugin_.Call("showRewardedVideo");
  else
    OnVideoFailed("");
}

void HuaweiAdsService::ShowBanner() {
  Trace("ShowBanner");
  if (!Ready("ShowBanner")) return;
  // When the banner is not loaded, the request is completed later: OnBannerLoadSucceeded calls
  // this method again, and that second pass shows it.
  if (plugin_.Call<bool>("isBannerLoaded"))
    plugin_.Call("showBanner");
  else
    plugin_.Call("loadBanner");
}

void HuaweiAdsService::HideBanner() {
  Trace("HideBanner");
  if (Ready("HideBanner")) plugin_.Call("hideBanner");
}

// ---- loading the next one --------------------------------------------------------------------

void HuaweiAdsService::LoadNextInterstitial() {
  Trace("LoadNextInterstitial");
  if (!plugin_ || plugin_.Call<bool>("isInterstitialLoaded")) return;
  // The wait takes the delay by value, so later changes of interstitialLoadDelay do not touch a
  // wait already running. Each call starts its own wait.
  if (auto* receiver = receiver_.get())
    receiver->StartCoroutine(WaitThenLoadInterstitial(interstitialLoadDelay));
}

void HuaweiAdsService::LoadNextVideo() {
  Trace("LoadNextVideo");
  // Unlike interstitials, videos have no autoload switch; only a missing plugin or an already
  // loaded video stops the next load.
  if (!plugin_ || plugin_.Call<bool>("isRewardedVideoLoaded")) return;
  if (auto* receiver = receiver_.get()) receiver->StartCoroutine(WaitThenLoadVideo(videoLoadDelay));
}

engine::Routine HuaweiAdsService::WaitThenLoadInterstitial(float seconds) {
  // The routine runs on the receiver: it ends with that object, so `this` is only touched while
  // the receiver still points at this service.
  engine::Ref<HuaweiAdsComponent> receiver = receiver_;
  co_await engine::WaitForSecondsRealtime{seconds};
  // The local copy is tested, not receiver_, because reading a member would already touch a
  // service that may be destroyed.
  if (receiver && receiver->service() == this) StartCachingInterstitial();
}

engine::Routine HuaweiAdsService::WaitThenLoadVideo(float seconds) {
  engine::Ref<HuaweiAdsComponent> receiver = receiver_;
  co_await engine::WaitForSecondsRealtime{seconds};
  // Same guard as for interstitials: the local reference is checked before anything of this object
  // is used.
  if (receiver && receiver->service() == this) LoadVideo();
}

// ---- messages --------------------------------------------------------------------------------

void HuaweiAdsService::OnInterstitialLoadSucceeded(const std::string&) {
  Trace("OnInterstitialLoadSucceeded");
  InterstitialCachedSuccessfulEvent.Raise();
  // Ends the run of failures, so the next load waits 0.5 s again.
  interstitialLoadDelay = STARTING_INTERSTITIAL_LOAD_DELAY;
}

void HuaweiAdsService::OnInterstitialLoadFailed(const std::string&) {
  Trace("OnInterstitialLoadFailed");
  InterstitialCachedFailEvent.Raise();
  // Doubled before the next wait is started, because the wait copies the value: after a first
  // failure the retry comes after 1 s, not 0.5 s.
  interstitialLoadDelay = NextLoadDelay(interstitialLoadDelay);
  if (shouldAutoloadInterstitials) LoadNextInterstitial();
}

void HuaweiAdsService::OnInterstitialOpened(const std::string&) {
  Trace("OnInterstitialOpened");
  InterstitialDisplayEvent.Raise(interstitialId);
}

void HuaweiAdsService::OnInterstitialClicked(const std::string&) {
  Trace("OnInterstitialClicked");
  InterstitialClickedEvent.Raise();
}

void HuaweiAdsService::OnInterstitialClosed(const std::string&) {
  Trace("OnInterstitialClosed");
  EndOfAdEvent.Raise();
  if (shouldAutoloadInterstitials) LoadNextInterstitial();
}

void HuaweiAdsService::OnInterstitialFailed(const std::string&) {
  Trace("OnInterstitialFailed");
  AdFailEvent.Raise();
}

void HuaweiAdsService::OnVideoLoadSucceeded(const std::string&) {
  Trace("OnVideoLoadSucceeded");
  VideoCachedSuccessfulEvent.Raise();
  videoLoadDelay = STARTING_VIDEO_LOAD_DELAY;
}

void HuaweiAdsService::OnVideoLoadFailed(const std::string&) {
  Trace("OnVideoLoadFailed");
  VideoCachedFailEvent.Raise();
  // Doubling comes first here too, so the wait started below uses the longer delay.
  videoLoadDelay = NextLoadDelay(videoLoadDelay);
  LoadNextVideo();
}

void HuaweiAdsService::OnVideoOpened(const std::string&) {
  Trace("OnVideoOpened");
  VideoDisplayEvent.Raise(videoId);
}

void HuaweiAdsService::OnVideoClicked(const std::string&) {
  Trace("OnVideoClicked");
  VideoClickEvent.Raise();
}

// Raises no event: reward, cancellation and failure come as messages of their own. Closing only
// starts the load of the next video.
void HuaweiAdsService::OnVideoClosed(const std::string&) {
  Trace("OnVideoClosed");
  LoadNextVideo();
}

void HuaweiAdsService::OnVideoFinished(const std::string&) { Trace("OnVideoFinished"); }

void HuaweiAdsService::OnVideoCancelled(const std::string&) {
  Trace("OnVideoCancelled");
  VideoCaneceledEvent.Raise();
}

// This message, not OnVideoFinished, is what raises the success event, so a reward must hang on
// it.
void HuaweiAdsService::OnVideoRewarded(const std::string&) {
  Trace("OnVideoRewarded");
  VideoSuccessEvent.Raise();
}

// Reached in two ways: by the plugin's message, and directly from ShowVideo when there is nothing
// to show.
void HuaweiAdsService::OnVideoFailed(const std::string&) {
  Trace("OnVideoFailed");
  VideoFailEvent.Raise(videoId);
}

void HuaweiAdsService::OnBannerLoadSucceeded(const std::string&) {
  Trace("OnBannerLoadSucceeded");
  // Goes back through ShowBanner, which asks the plugin again whether the banner is loaded before
  // showing it.
  ShowBanner();
}

// Neither an event nor a retry follows; the next ShowBanner call requests the load again.
void HuaweiAdsService::OnBannerLoadFailed(const std::string&) { Trace("OnBannerLoadFailed"); }

void HuaweiAdsService::OnBannerOpened(const std::string&) {
  Trace("OnBannerOpened");
  BannerShowEvent.Raise();
}

void HuaweiAdsService::OnBannerClicked(const std::string&) {
  Trace("OnBannerClicked");
  ClickOnBannerEvent.Raise(bannerId);
}

void HuaweiAdsService::OnBannerClosed(const std::string&) {
  Trace("OnBannerClosed");
  BannerHideEvent.Raise();
}

void HuaweiAdsService::OnBannerFailed(const std::string&) {
  Trace("OnBannerFailed");
  BannerIsNotShownEvent.Raise();
}

}  // namespace Talvex::Zeph
