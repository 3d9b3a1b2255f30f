#pragma once
// IAdsProvider: what the ad mechanisms (interstitial, rewarded, banner) ask of an ad-mediation
// provider, and the events through which the provider answers. Members in their fixed order:
// nineteen events, then ten operations. A placement is the game's text, passed on unchanged.

#include <string>

#include "engine/event/event.h"

namespace Talvex::Zeph {

class IAdsProvider {
 public:
  virtual ~IAdsProvider() = default;

  // ---- events
  // An interstitial failed to display.
  engine::Event<> AdFailEvent;
  // An interstitial was closed.
  engine::Event<> EndOfAdEvent;
  // An interstitial finished loading.
  engine::Event<> InterstitialCachedSuccessfulEvent;
  // An interstitial failed to load.
  engine::Event<> InterstitialCachedFailEvent;
  // An interstitial is on screen (its placement).
  engine::Event<const std::string&> InterstitialDisplayEvent;
  // An interstitial was clicked.
  engine::Event<> InterstitialClickedEvent;
  // An interstitial load was requested.
  engine::Event<> GetInterstitialRequestEvent;
  // A rewarded video finished loading.
  engine::Event<> VideoCachedSuccessfulEvent;
  // A rewarded video failed to load.
  engine::Event<> VideoCachedFailEvent;
  // A rewarded video is on screen (its placement).
  engine::Event<const std::string&> VideoDisplayEvent;
  // A rewarded video ended with the reward earned.
  engine::Event<> VideoSuccessEvent;
  // A rewarded video was not shown or failed to display (its placement).
  engine::Event<const std::string&> VideoFailEvent;
  // A rewarded video was closed without the reward.
  engine::Event<> VideoCaneceledEvent;
  // A rewarded video was clicked.
  engine::Event<> VideoClickEvent;
  // A rewarded video load was requested.
  engine::Event<> GetVideoRequestEvent;
  // The banner is about to be shown.
  engine::Event<> BannerShowEvent;
  // The banner was hidden.
  engine::Event<> BannerHideEvent;
  // For providers that cannot show a banner.
  engine::Event<> BannerIsNotShownEvent;
  // The banner was clicked (the banner's ad unit id).
  engine::Event<const std::string&> ClickOnBannerEvent;

  // ---- operations
  // Starts the provider; with autoInterstitialCaching it keeps an interstitial loaded by itself.
  virtual void Initialize(bool autoInterstitialCaching) = 0;
  // The user's consent to personalised ads, applied at Initialize.
  virtual void SetConsent(bool hasConsent) = 0;
  // Loads an interstitial when the provider does not do so by itself.
  virtual void StartCachingInterstitial() = 0;
  virtual bool IsInterstitialReady(const std::string& placement) = 0;
  // Shows an interstitial when one is ready; otherwise nothing happens.
  virtual void ShowAdWithLocation(const std::string& placement) = 0;
  virtual bool IsVideoAvailable(const std::string& placement) = 0;
  // Whether a rewarded video is on screen.
  virtual bool IsVideoShowed() = 0;
  // Shows a rewarded video; when none is ready, VideoFailEvent follows.
  virtual void ShowVideo(const std::string& placement) = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
};

}  // namespace Talvex::Zeph
