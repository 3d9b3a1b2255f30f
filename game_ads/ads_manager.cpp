#include "game_ads/ads_manager.h"

#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "game_ads/ads_sdk.h"
#include "sdk/zeph_sdk.h"

using Talvex::Zeph::ZephSDK;

static engine::StaticReset resetAdsManager([] {
  AdsManager::instance = nullptr;
  AdsManager::adBehavior = nullptr;
});

void AdsManager::Awake() { instance = this; }

void AdsManager::Update() {
  // The SDK drops a banner request made before its ads start or while a full-screen ad is on
  // screen, and ignores one while a banner is up: asking again now and then keeps the banner
  // wanted without ever stacking one.
  if (!AdsSdk::Current().InitializationComplete()) return;
  const float now = engine::Time::unscaledTime;
  if (bannerAsked_ && now - lastBannerAsk_ < kBannerAskSeconds) return;
  bannerAsked_ = true;
  lastBannerAsk_ = now;
  ShowBanner();
}

void AdsManager::OnDestroy() {
  if (subscribed_) {
    ZephSDK::VideoSuccessEvent.UnsubscribeAll(this);
    ZephSDK::VideoFailEvent.UnsubscribeAll(this);
    ZephSDK::VideoCancelEvent.UnsubscribeAll(this);
    ZephSDK::InterstitialCloseEvent.UnsubscribeAll(this);
    ZephSDK::InterstitialFailEvent.UnsubscribeAll(this);
  }
  if (instance == this) instance = nullptr;
}

void AdsManager::SetAdBehavior(std::shared_ptr<IAdBehaviour> behavior) {
  adBehavior = std::move(behavior);
  if (!instance) {
    // Without a manager in the scene nothing can run the request.
    engine::Debug::LogError("SetAdBehavior: no AdsManager in the scene");
    return;
  }
  instance->ShowAd();
}

void AdsManager::ShowAd() {
  if (!adBehavior) {
    engine::Debug::LogError("SetAdBehavior first!!!!");
    return;
  }
  StartCoroutine(adBehavior->Wait_ShowAd());
}

void AdsManager::Set() {
  if (subscribed_) return;
  subscribed_ = true;
  ZephSDK::VideoSuccessEvent.Subscribe(this, &AdsManager::OnVideoSuccess);
  ZephSDK::VideoFailEvent.Subscribe(this, &AdsManager::OnVideoFail);
  ZephSDK::VideoCancelEvent.Subscribe(this, &AdsManager::OnVideoCancel);
  ZephSDK::InterstitialCloseEvent.Subscribe(this, &AdsManager::OnInterstitialClose);
  ZephSDK::InterstitialFailEvent.Subscribe(this, &AdsManager::OnInterstitialFail);
}

void AdsManager::Succeeded() {
  if (!adBehavior) {
    engine::Debug::LogError("AdSuccess adBehavior null");
  } else if (adBehavior->ApplyAfter() && !adBehavior->ResultApplied()) {
    // The show routine applies a request's result when it finds the ad ready; a success event
    // after that must not grant it a second time.
    adBehavior->InvokeSuccess();
  }
  adBehavior = nullptr;
}

void AdsManager::Failed() {
  if (adBehavior)
    adBehavior->InvokeFail();
  else
    engine::Debug::LogError("AdUserExited adBehavior null");
  adBehavior = nullptr;
}

void AdsManager::OnVideoSuccess() { Succeeded(); }
void AdsManager::OnInterstitialClose() { Succeeded(); }
void AdsManager::OnVideoFail() { Failed(); }
void AdsManager::OnVideoCancel() { Failed(); }
void AdsManager::OnInterstitialFail() { Failed(); }

void AdsManager::ShowBanner() { AdsSdk::Current().ShowBanner(); }
void AdsManager::HideBanner() { AdsSdk::Current().HideBanner(); }
