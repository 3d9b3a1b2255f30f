#pragma once

// The scene's ads manager: keeps the current ad request and runs its show routine, and asks for
// the bottom banner once the SDK's ads have started and every 2 s of real time after (the SDK
// drops requests made before its ads start or under a full-screen ad). Set()
// subscribes it to the SDK's results, which clear the current request (and apply the result
// again only where a request asks for that and has not applied it yet).

#include <memory>

#include "engine/core/behaviour.h"
#include "game_ads/i_ad_behaviour.h"

class AdsManager : public engine::Behaviour, public IManageable {
 public:
  // The live manager, set when it is created.
  static inline AdsManager* instance = nullptr;
  // The current request, or none.
  static inline std::shared_ptr<IAdBehaviour> adBehavior;

  // Makes behavior the current request and runs its show routine (its first poll happens before
  // this returns).
  static void SetAdBehavior(std::shared_ptr<IAdBehaviour> behavior);
  // Runs the current request's show routine; without one logs "SetAdBehavior first!!!!".
  void ShowAd();

  void Init() override {}
  // Subscribes to the SDK's video and interstitial results.
  void Set() override;

  void OnVideoSuccess();
  void OnVideoFail();
  void OnVideoCancel();
  void OnInterstitialClose();
  void OnInterstitialFail();

  static void ShowBanner();
  static void HideBanner();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Succeeded();
  void Failed();
  bool subscribed_ = false;
  static constexpr float kBannerAskSeconds = 2;
  bool bannerAsked_ = false;
  float lastBannerAsk_ = 0;
};
