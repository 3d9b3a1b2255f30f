/*
 * Holds the single set of SDK calls that the ad requests and the manager go through, built on
 * first use and handed out by reference, so replacing a member changes what later callers run.
 */
#include "game_ads/ads_sdk.h"

#include "engine/core/static_reset.h"
#include "sdk/zeph_sdk.h"

namespace {

AdsSdk& Slot() {
  static AdsSdk sdk = AdsSdk::Default();
  return sdk;
}

}  // namespace

// Assigns into the same object, so references from Current() stay valid across a reset.
static engine::StaticReset resetAdsSdk([] { Slot() = AdsSdk::Default(); });

AdsSdk& AdsSdk::Current() { return Slot(); }

AdsSdk AdsSdk::Default() {
  using Talvex::Zeph::ZephSDK;
  AdsSdk sdk;
  sdk.IsInterstitialReady = [](const std::string& p) { return ZephSDK::IsInterstitialReady(p); };
  sdk.ShowInterstitial = [](const std::string& p) { ZephSDK::ShowInterstitial(p); };
  sdk.IsRewardedReady = [](const std::string& p) { return ZephSDK::IsRewardedReady(p); };
  sdk.ShowRewarded = [](const std::string& p) { ZephSDK::ShowRewarded(p); };
  sdk.ShowBanner = [] { ZephSDK::ShowBanner(); };
  sdk.HideBanner = [] { ZephSDK::HideBanner(); };
  sdk.InitializationComplete = [] { return ZephSDK::InitializationComplete(); };
  return sdk;
}
