#pragma once

// What the game's ad requests ask of the SDK, in one place: ZephSDK's readiness and show calls
// by default; a test replaces the members it needs (each new runtime restores them). The result
// events are ZephSDK's static events, which need no instance.

#include <functional>
#include <string>

struct AdsSdk {
  std::function<bool(const std::string&)> IsInterstitialReady;
  std::function<void(const std::string&)> ShowInterstitial;
  std::function<bool(const std::string&)> IsRewardedReady;
  std::function<void(const std::string&)> ShowRewarded;
  std::function<void()> ShowBanner;
  std::function<void()> HideBanner;
  // Whether the SDK's ads have started (show requests for the banner are ignored before).
  std::function<bool()> InitializationComplete;

  // The calls in use (main thread).
  static AdsSdk& Current();
  // ZephSDK's.
  static AdsSdk Default();
};
