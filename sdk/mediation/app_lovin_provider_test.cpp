/*
 * Tests the provider against fake outside SDKs: a test raises the SDK's callbacks by hand and
 * compares the recorded SDK calls, the order of the provider's events, and the tracked revenue and
 * analytics events. The fixture installs the fakes and creates a provider whose parameters come
 * from two maps; tests that need a running SDK then call Ready. Delays are checked by stepping
 * time to just before and just after they end. The retry arithmetic is static and is tested
 * without the fixture.
 */
#include "sdk/mediation/app_lovin_provider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/native/native_bridge.h"
#include "engine/native/native_instance.h"
#include "engine/settings/stored_settings.h"
#include "engine/testing/fake_native.h"
#include "framework/bridges/outside_sdks.h"
#include "framework/testing/service_test_fixture.h"
#include "sdk/analytics/ad_impression_tracker.h"
#include "sdk/testing/ads_provider_recorder.h"
#include "sdk/testing/fake_outside_sdks.h"
#include "sdk/testing/recording_analytics.h"

namespace Talvex::Zeph {
namespace {

using Quorvex::Bridges::MediationAdInfo;
using Quorvex::Bridges::MediationError;
using Quorvex::Bridges::MediationReward;
using Testing::AdsProviderRecorder;
using Testing::FakeAttributionSdk;
using Testing::FakeMediationSdk;
using Testing::RecordingAnalytics;

// Base of the provider tests. The constructor does the set-up in a fixed order: services first,
// then the fake SDKs, then the provider, and last the recorder that listens to it. Initialize is
// left to the test, which may change the maps or the fakes before calling it.
class AppLovinProviderTest : public Quorvex::Testing::ServiceTest {
 protected:
  // The flag has to be a constructor argument because the analytics service is registered before
  // Start.
  explicit AppLovinProviderTest(bool withAnalytics = true) {
    if (withAnalytics) Testing::RegisterRecordingAnalytics(registry);
    EXPECT_TRUE(Start());
    // The fakes must be installed before Initialize runs, since it looks the SDKs up through
    // OutsideSdks.
    sdk = FakeMediationSdk::Install();
    attribution = FakeAttributionSdk::Install();
    provider = &Create("AppLovinProvider").AddComponent<AppLovinProvider>();
    // Both sources read the maps at each call, so a test may change a key in the middle of its
    // run.
    provider->localParameter = [this](const std::string& key) { return Lookup(local, key); };
    provider->parameter = [this](const std::string& key) {
      // A remote value wins, and an empty or absent one falls back to the local map: remote FALSE
      // over local TRUE gives FALSE.
      std::string value = Lookup(remote, key);
      return value.empty() ? Lookup(local, key) : value;
    };
    // Created before Initialize, so events raised during start-up are recorded too.
    recorder = std::make_unique<AdsProviderRecorder>(*provider);
  }

  // An unknown key reads as an empty text. The map is const, so operator[], which inserts missing
  // keys, could not be used.
  static std::string Lookup(const std::map<std::string, std::string>& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? std::string() : it->second;
  }

  // Initialize, then the SDK's initialised callback.
  void Ready(bool autoCaching = true) {
    // Between these two calls the SDK object exists but is not initialised; a test for that state
    // calls Initialize alone.
    provider->Initialize(autoCaching);
    sdk->FinishInitializing();
  }

  // Meant for the fixture with analytics; the derived fixture below registers no such service.
  RecordingAnalytics* analytics() { return Quorvex::Core::GetService<RecordingAnalytics>().get(); }

  // The values differ from each other and come back in the recorded calls, as in
  // loadRewardedAd(video-unit), so a mixed-up key would show.
  std::map<std::string, std::string> local{{"AppLovin_id", "sdk-key"},
                                           {"applovin_video_id", "video-unit"},
                                           {"applovin_interstitial_id", "inter-unit"},
                                           {"applovin_banner_id", "banner-unit"}};
  std::map<std::string, std::string> remote;
  std::shared_ptr<FakeMediationSdk> sdk;
  std::shared_ptr<FakeAttributionSdk> attribution;
  // Belongs to its game object, not to the fixture; it must not be used once that object is
  // destroyed.
  AppLovinProvider* provider = nullptr;
  std::unique_ptr<AdsProviderRecorder> recorder;
};

// ---- retry delays ----------------------------------------------------------------------------

TEST(AppLovinProviderRetry, DelaysGrowAsTwoToTheHalfCount) {
  // Rounded to two decimals, hence the tolerance of 0.01: for n = 5 the delay is 2^2.5 = 5.657,
  // listed as 5.66.
  const float expected[] = {1.41f, 2.f, 2.83f, 4.f, 5.66f, 8.f, 11.31f, 16.f};
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    EXPECT_NEAR(AppLovinProvider::RetryDelaySeconds(static_cast<float>(n)), expected[n - 1], 0.01f);
  }
}

TEST(AppLovinProviderRetry, CountStopsWhereTheDelayWouldOverflow) {
  struct Case {
    float count;
    float next;
  };
  // 254 still advances because 2^127.5 is a finite float; 255 stays because the next delay would
  // be 2^128.
  const Case cases[] = {{0, 1}, {1, 2}, {200, 201}, {254, 255}, {255, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(AppLovinProvider::NextRetryCount(c.count), c.next);
    EXPECT_TRUE(
        std::isfinite(AppLovinProvider::RetryDelaySeconds(AppLovinProvider::NextRetryCount(c.count))));
  }
  // A long run of failures climbs to the cap and stays there with a finite, largest delay.
  float count = 0;
  // The cap is reached after 255 steps, so the other 745 must leave the count unchanged.
  for (int i = 0; i < 1000; ++i) count = AppLovinProvider::NextRetryCount(count);
  EXPECT_EQ(count, 255);
  // Compared as a logarithm, since the delay itself, about 2.4e38, is far too large for a small
  // absolute tolerance.
  EXPECT_NEAR(std::log2(AppLovinProvider::RetryDelaySeconds(count)), 127.5, 1e-3);
}

// ---- initialisation and consent --------------------------------------------------------------

TEST_F(AppLovinProviderTest, InitializePassesTheConsentFlagsUserIdAndKeyBeforeStartingTheSdk) {
  // Both answers run on the same provider, so the second pass also covers a repeated Initialize.
  for (bool consent : {true, false}) {
    SCOPED_TRACE(consent);
    sdk->calls.clear();
    provider->SetConsent(consent);
    provider->Initialize(true);
    const std::string yes = consent ? "true" : "false";
    const std::string no = consent ? "false" : "true";
    // Comparing the whole list fixes the order as well as the values: everything the SDK needs to
    // know precedes initializeSdk.
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{
                              "setHasUserConsent(" + yes + ")", "setDoNotSell(" + no + ")",
                              "setUserId(1700000000000-1234567)", "setSdkKey(sdk-key)", "initializeSdk"}));
  }
  EXPECT_TRUE(log().Contains("START Init AppLovin"));
  EXPECT_TRUE(log().Contains("END Init AppLivin"));
}

TEST_F(AppLovinProviderTest, GrantedConsentSetsTheAudienceNetworksOptionsThroughTheBridge) {
  // All three Java classes in the chain need an answer here; the next test shows what happens when
  // some are absent.
  auto classes = engine::testing::FakeNativeClass::Register("java.lang.Class");
  classes->Answer("forName", engine::MakeNativeRecord("java.lang.Class", {{"name", "java.lang.String"}}));
  auto arrays = engine::testing::FakeNativeClass::Register("java.lang.reflect.Array");
  arrays->Answer("newInstance", engine::MakeNativeRecord("[Ljava.lang.String;", {{"length", 0}}));
  auto settings = engine::testing::FakeNativeClass::Register("com.facebook.ads.AdSettings");
  settings->Answer("setDataProcessingOptions");
  // Taken after the fakes are set up, so the later comparison covers only handles opened by the
  // calls under test.
  const auto handlesBefore = engine::NativeBridge::Current().liveHandles();

  // A refusal skips the native part altogether.
  provider->ChangeConsent(false);
  EXPECT_EQ(settings->Count("setDataProcessingOptions"), 0);

  provider->ChangeConsent(true);
  ASSERT_EQ(arrays->Count("newInstance"), 1);
  // The arguments are the element type and the length; length 0 makes the list of options empty.
  auto newInstance = arrays->calls("newInstance")[0];
  ASSERT_EQ(newInstance.args.size(), 2u);
  EXPECT_EQ(*newInstance.args[1].AsInt(), 0);
  ASSERT_EQ(settings->Count("setDataProcessingOptions"), 1);
  auto options = settings->calls("setDataProcessingOptions")[0];
  ASSERT_EQ(options.args.size(), 3u);
  // The empty array must arrive as an object, since an empty list is not the same argument as
  // null.
  EXPECT_NE(options.args[0].AsObject(), nullptr);
  EXPECT_EQ(*options.args[1].AsInt(), 0);
  EXPECT_EQ(*options.args[2].AsInt(), 0);
  EXPECT_EQ(engine::NativeBridge::Current().liveHandles(), handlesBefore);
  EXPECT_EQ(sdk->Calls("setHasUserConsent").back(), "setHasUserConsent(true)");
}

TEST_F(AppLovinProviderTest, AFailingAudienceNetworkCallReleasesItsHandlesAndStillSetsTheConsent) {
  // No class of the audience network on this device: only java.lang.Class answers.
  auto classes = engine::testing::FakeNativeClass::Register("java.lang.Class");
  // This first step succeeds, so handles have already been opened when a later step fails; that
  // makes the handle count below meaningful.
  classes->Answer("forName", engine::MakeNativeRecord("java.lang.Class", {{"name", "java.lang.String"}}));
  const auto handlesBefore = engine::NativeBridge::Current().liveHandles();
  provider->ChangeConsent(true);
  EXPECT_EQ(engine::NativeBridge::Current().liveHandles(), handlesBefore);
  // Exactly one call of each: the failure neither skips the mediation flags nor repeats them.
  EXPECT_EQ(sdk->Calls("setHasUserConsent"), std::vector<std::string>{"setHasUserConsent(true)"});
  EXPECT_EQ(sdk->Calls("setDoNotSell"), std::vector<std::string>{"setDoNotSell(false)"});
}

TEST_F(AppLovinProviderTest, NothingLoadsAndNothingIsReadyBeforeTheSdkHasInitialised) {
  // The fake reports both units as ready, so the false answers below must come from the
  // initialised check.
  sdk->interstitialReady = sdk->rewardedReady = true;
  provider->Initialize(true);
  EXPECT_FALSE(provider->IsInterstitialReady("Interstitial"));
  EXPECT_FALSE(provider->IsVideoAvailable("RV_Bonus"));
  provider->ShowAdWithLocation("Interstitial");
  provider->ShowBanner();
  provider->StartCachingInterstitial();
  // The text load matches loadRewardedAd as well as loadInterstitial, so one count covers both
  // units.
  EXPECT_EQ(sdk->Count("load"), 0);
  EXPECT_EQ(sdk->Count("show"), 0);
  EXPECT_TRUE(recorder->events().empty());
  EXPECT_FALSE(provider->isBannerCreated);

  // The impression tracker is there from Initialize, with the stored lifetime revenue.
  ASSERT_TRUE(provider->impressionTracker);
  // The tracker sits on an object of its own, placed below the provider's object.
  EXPECT_EQ(&provider->impressionTracker->transform().parent()->gameObject(), &provider->gameObject());
}

TEST_F(AppLovinProviderTest, OnceInitialisedBothUnitsLoadRewardedFirst) {
  Ready();
  EXPECT_EQ(sdk->Calls("load"),
            (std::vector<std::string>{"loadRewardedAd(video-unit)", "loadInterstitial(inter-unit)"}));
  EXPECT_EQ(recorder->events(),
            (std::vector<std::string>{"GetVideoRequestEvent", "GetInterstitialRequestEvent"}));
  // The initialised callback is taken once.
  sdk->OnSdkInitialized.Raise();
  // Still the two loads from Ready, because the handler removed itself on the first callback.
  EXPECT_EQ(sdk->Count("load"), 2);
}

TEST_F(AppLovinProviderTest, ManualCachingLoadsTheInterstitialOnlyWhenAskedAndAgainAfterEachClose) {
  Ready(/*autoCaching=*/false);
  EXPECT_EQ(sdk->Count("loadInterstitial"), 0);
  provider->StartCachingInterstitial();
  EXPECT_EQ(sdk->Count("loadInterstitial"), 1);
  sdk->interstitialReady = true;
  provider->ShowAdWithLocation("Interstitial");
  EXPECT_TRUE(provider->IsAdShowed());
  // A close reloads in manual mode too, which takes the count from 1 to 2.
  sdk->OnInterstitialHidden.Raise("inter-unit", MediationAdInfo{});
  EXPECT_FALSE(provider->IsAdShowed());
  EXPECT_EQ(sdk->Count("loadInterstitial"), 2);
  // With automatic caching on, StartCachingInterstitial adds nothing.
  provider->autoInterstitialCaching = true;
  provider->StartCachingInterstitial();
  EXPECT_EQ(sdk->Count("loadInterstitial"), 2);
}

// ---- loading and retries ---------------------------------------------------------------------

TEST_F(AppLovinProviderTest, ThirdInterstitialFailureRetriesAfter283SecondsAndASuccessResetsTheCount) {
  Ready();
  for (int failure = 1; failure <= 2; ++failure) {
    sdk->OnInterstitialLoadFailed.Raise("inter-unit", MediationError{-1, "no fill"});
    // Waits a little longer than the delay, 1.41 s and then 2 s, so each retry has run before the
    // next failure arrives.
    AdvanceSeconds(AppLovinProvider::RetryDelaySeconds(static_cast<float>(failure)) + 0.05);
  }
  const int loadsBefore = sdk->Count("loadInterstitial");
  sdk->OnInterstitialLoadFailed.Raise("inter-unit", MediationError{-1, "no fill"});
  EXPECT_EQ(provider->retryInterstitialAttempt, 3);
  // Just short of the third delay of 2.83 s; the next 0.1 s brings the wait to 2.88 s, past it.
  AdvanceSeconds(2.78);
  EXPECT_EQ(sdk->Count("loadInterstitial"), loadsBefore);
  AdvanceSeconds(0.1);
  EXPECT_EQ(sdk->Count("loadInterstitial"), loadsBefore + 1);
  EXPECT_EQ(recorder->Count("InterstitialCachedFailEvent"), 3);

  sdk->OnInterstitialLoaded.Raise("inter-unit", MediationAdInfo{});
  EXPECT_EQ(provider->retryInterstitialAttempt, 0);
  // Counts as a first failure again, so the reload is due at 1.41 s: not yet at 1.38 s, but done
  // by 1.48 s.
  sdk->OnInterstitialLoadFailed.Raise("inter-unit", MediationError{-1, "no fill"});
  AdvanceSeconds(1.38);
  EXPECT_EQ(sdk->Count("loadInterstitial"), loadsBefore + 1);
  AdvanceSeconds(0.1);
  EXPECT_EQ(sdk->Count("loadInterstitial"), loadsBefore + 2);
}

TEST_F(AppLovinProviderTest, RetriesRunInRealTimeWhileTheGameIsPaused) {
  Ready();
  // Scaled time now stands still, so the retry can come only from a wait in real time.
  engine::Time::timeScale = 0;
  sdk->OnRewardedAdLoadFailed.Raise("video-unit", MediationError{-1, "no fill"});
  const int before = sdk->Count("loadRewardedAd");
  // Covers the first delay of 1.41 s.
  Frame(90);  // 1.5 s of real time
  EXPECT_EQ(sdk->Count("loadRewardedAd"), before + 1);
  // The scale is static and would otherwise carry over into later tests.
  engine::Time::timeScale = 1;
}

TEST_F(AppLovinProviderTest, BothUnitsStayFiniteAtTheRetryCap) {
  Ready();
  // One unit starts at the cap and the other one step below it. The first interstitial failure
  // climbs from 254 to 255, and the second has to stay there.
  provider->retryAttempt = 255;
  provider->retryInterstitialAttempt = 254;
  sdk->OnRewardedAdLoadFailed.Raise("video-unit", MediationError{-1, "no fill"});
  sdk->OnInterstitialLoadFailed.Raise("inter-unit", MediationError{-1, "no fill"});
  sdk->OnInterstitialLoadFailed.Raise("inter-unit", MediationError{-1, "no fill"});
  EXPECT_EQ(provider->retryAttempt, 255);
  EXPECT_EQ(provider->retryInterstitialAttempt, 255);
  const int loads = sdk->Count("load");
  Frame(10);
  // A delay of 2^127.5 s: no reload now (an infinite or NaN wait could have fired at once).
  EXPECT_EQ(sdk->Count("load"), loads);
}

// ---- showing ---------------------------------------------------------------------------------

TEST_F(AppLovinProviderTest, InterstitialShowWhenNotReadyDoesNothingAtAll) {
  Ready();
  recorder->Clear();
  provider->ShowAdWithLocation("Interstitial");
  // Leaves time for a postponed event to appear. None may come, whereas a rewarded video that is
  // not ready reports a failure.
  Frame(5);
  EXPECT_EQ(sdk->Count("showInterstitial"), 0);
  EXPECT_TRUE(recorder->events().empty());
  EXPECT_FALSE(provider->IsAdShowed());
}

TEST_F(AppLovinProviderTest, InterstitialDisplayClickAndFailureBecomeProviderEvents) {
  Ready();
  sdk->interstitialReady = true;
  recorder->Clear();
  provider->ShowAdWithLocation("Interstitial");
  EXPECT_EQ(sdk->Calls("showInterstitial"),
            std::vector<std::string>{"showInterstitial(inter-unit,Interstitial)"});
  // The ad info is empty, so the placement in the event must come from the one stored by
  // ShowAdWithLocation.
  sdk->OnInterstitialDisplayed.Raise("inter-unit", MediationAdInfo{});
  sdk->OnInterstitialClicked.Raise("inter-unit", MediationAdInfo{});
  // The display failure also requests a new ad, hence the request event at the end of the list.
  sdk->OnInterstitialDisplayFailed.Raise("inter-unit", MediationError{-23, "failed"}, MediationAdInfo{});
  EXPECT_EQ(recorder->events(),
            (std::vector<std::string>{"InterstitialDisplayEvent(Interstitial)", "InterstitialClickedEvent",
                                      "AdFailEvent", "GetInterstitialRequestEvent"}));
  EXPECT_FALSE(provider->IsAdShowed());
}

TEST_F(AppLovinProviderTest, RewardedShowWhenNotReadyFailsAtTheEndOfTheFrameWithItsPlacement) {
  Ready();
  recorder->Clear();
  provider->ShowVideo("RV_Bonus");
  EXPECT_TRUE(recorder->events().empty());  // never within the call
  // One frame is enough for the end-of-frame wait to finish.
  Frame();
  EXPECT_EQ(recorder->events(), std::vector<std::string>{"VideoFailEvent(RV_Bonus)"});
  EXPECT_EQ(sdk->Count("showRewardedAd"), 0);
  EXPECT_FALSE(provider->IsVideoShowed());
}

TEST_F(AppLovinProviderTest, RewardedEndingIsReportedHalfASecondAfterTheClose) {
  struct Case {
    const char* name;
    bool reward;
    double rewardAfter;  // seconds after the close
    const char* expected;
  };
  // A negative time puts the reward before the close. The row without a reward comes last, so a
  // mark left over from the rows before it would turn its result into a success.
  const Case cases[] = {
      {"reward before the close", true, -1, "VideoSuccessEvent"},
      {"reward 0.4 s after the close", true, 0.4, "VideoSuccessEvent"},
      {"no reward", false, 0, "VideoCaneceledEvent"},
  };
  Ready();
  sdk->rewardedReady = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->Clear();
    provider->ShowVideo("RV_BusUpgrade");
    EXPECT_TRUE(provider->IsVideoShowed());
    sdk->OnRewardedAdDisplayed.Raise("video-unit", MediationAdInfo{});
    if (c.reward && c.rewardAfter < 0) sdk->OnRewardedAdReceivedReward.Raise("video-unit", {"coins", 1}, {});
    sdk->OnRewardedAdHidden.Raise("video-unit", MediationAdInfo{});
    EXPECT_FALSE(provider->IsVideoShowed());
    if (c.reward && c.rewardAfter >= 0) {
      AdvanceSeconds(c.rewardAfter);
      sdk->OnRewardedAdReceivedReward.Raise("video-unit", {"coins", 1}, {});
    }
    // Brings every row to 0.45 s after the close: the late reward has used 0.4 s and adds 0.05 s,
    // the others add the full 0.45 s. The 0.1 s further down then crosses the half-second limit.
    AdvanceSeconds(0.45 - std::max(0.0, c.rewardAfter));
    EXPECT_EQ(recorder->Count(c.expected), 0);
    AdvanceSeconds(0.1);
    // The request event precedes the outcome because the reload starts at the close itself.
    EXPECT_EQ(recorder->events(), (std::vector<std::string>{"VideoDisplayEvent(RV_BusUpgrade)",
                                                            "GetVideoRequestEvent", c.expected}));
    EXPECT_FALSE(provider->wasRewarded);
  }
}

TEST_F(AppLovinProviderTest, RewardedDisplayFailureReportsAtOnceAndReloads) {
  Ready();
  sdk->rewardedReady = true;
  provider->ShowVideo("RV_TicketUpgrade");
  // Sets the reward mark that the display failure has to clear.
  sdk->OnRewardedAdReceivedReward.Raise("video-unit", {"coins", 1}, {});
  recorder->Clear();
  const int loads = sdk->Count("loadRewardedAd");
  sdk->OnRewardedAdDisplayFailed.Raise("video-unit", MediationError{-23, "failed"}, MediationAdInfo{});
  // No time is advanced before this check, so the failure must be reported within the callback.
  EXPECT_EQ(recorder->events(),
            (std::vector<std::string>{"VideoFailEvent(RV_TicketUpgrade)", "GetVideoRequestEvent"}));
  EXPECT_FALSE(provider->wasRewarded);
  EXPECT_FALSE(provider->IsVideoShowed());
  EXPECT_EQ(sdk->Count("loadRewardedAd"), loads + 1);
}

// ---- banner ----------------------------------------------------------------------------------

TEST_F(AppLovinProviderTest, BannerIsCreatedOnceAtTheBottomAndItsClicksCarryTheUnit) {
  Ready();
  recorder->Clear();
  provider->ShowBanner();
  provider->HideBanner();
  provider->ShowBanner();
  // Two shows and one hide lead to a single creation.
  EXPECT_EQ(sdk->Calls("createBanner"), std::vector<std::string>{"createBanner(banner-unit,bottom-center)"});
  EXPECT_EQ(sdk->Calls("showBanner").size(), 2u);
  EXPECT_EQ(sdk->Calls("hideBanner").size(), 1u);
  sdk->OnBannerClicked.Raise("banner-unit", MediationAdInfo{});
  // A failed banner load must add nothing to the events compared below.
  sdk->OnBannerLoadFailed.Raise("banner-unit", MediationError{-1, "no fill"});
  EXPECT_EQ(recorder->events(),
            (std::vector<std::string>{"BannerShowEvent", "BannerHideEvent", "BannerShowEvent",
                                      "ClickOnBannerEvent(banner-unit)"}));
}

// ---- paid impressions ------------------------------------------------------------------------

MediationAdInfo Impression(double revenue) {
  // The texts all differ, so a value sent to analytics under the wrong key would show up in the
  // comparison.
  MediationAdInfo info;
  info.adUnitIdentifier = "video-unit";
  info.adFormat = "REWARDED";
  info.networkName = "StandInNetwork";
  info.placement = "RV_Bonus";
  info.creativeIdentifier = "creative-7";
  info.revenue = revenue;
  return info;
}

TEST_F(AppLovinProviderTest, PaidImpressionsReachTheTrackerUnlessTheSwitchIsExactlyTrue) {
  struct Case {
    const char* remoteValue;
    const char* localValue;
    bool tracked;
  };
  // The remote value comes first, then the local one. In the last row remote FALSE hides local
  // TRUE, so the impression is tracked; in the fourth, small letters do not count as the switch.
  const Case cases[] = {
      {"", "", true}, {"TRUE", "", false}, {"", "TRUE", false}, {"true", "", true}, {"FALSE", "TRUE", true}};
  Ready();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.remoteValue) + "/" + c.localValue);
    remote["ZephSDK_DISABLE_SENDING_IMPRESSION_DATA_IS"] = c.remoteValue;
    local["ZephSDK_DISABLE_SENDING_IMPRESSION_DATA_IS"] = c.localValue;
    // The total carries over from row to row, so each row measures only its own growth.
    const double before = provider->impressionTracker->lifetimeRevenue;
    analytics()->events.clear();
    sdk->OnRewardedAdRevenuePaid.Raise("video-unit", Impression(0.01));
    EXPECT_NEAR(provider->impressionTracker->lifetimeRevenue - before, c.tracked ? 0.01 : 0, 1e-12);
    // The impression events are logged in every case.
    ASSERT_EQ(analytics()->Names(), (std::vector<std::string>{"ad_impression", "custom_ad_impression"}));
    const auto& e = analytics()->events[0];
    EXPECT_EQ(e.Text("ad_platform"), "appLovinMAX");
    EXPECT_EQ(e.Text("ad_source"), "StandInNetwork");
    EXPECT_EQ(e.Text("ad_format"), "REWARDED");
    EXPECT_EQ(e.Text("ad_unit_name"), "video-unit");
    EXPECT_EQ(e.Text("currency"), "USD");
    EXPECT_EQ(e.Text("value"), "0.01");
  }
}

TEST_F(AppLovinProviderTest, EveryAdKindsRevenueCounts) {
  Ready();
  // The amounts 1, 2, 4 and 8 thousandths have a different sum for every selection, so 0.015 means
  // that each kind was counted exactly once.
  sdk->OnInterstitialRevenuePaid.Raise("inter-unit", Impression(0.001));
  sdk->OnRewardedAdRevenuePaid.Raise("video-unit", Impression(0.002));
  sdk->OnBannerRevenuePaid.Raise("banner-unit", Impression(0.004));
  sdk->OnRewardedInterstitialRevenuePaid.Raise("x", Impression(0.008));
  EXPECT_NEAR(provider->impressionTracker->lifetimeRevenue, 0.015, 1e-12);
  // The total is also written to the stored settings, as text.
  EXPECT_EQ(engine::StoredSettings::GetString(AdImpressionTracker::kLifetimeRevenueKey), "0.015");
  EXPECT_EQ(analytics()->Count("ad_impression"), 4);
}

// Runs the same set-up without the analytics service, so the provider has to skip its log calls.
class AppLovinProviderWithoutAnalyticsTest : public AppLovinProviderTest {
 protected:
  AppLovinProviderWithoutAnalyticsTest() : AppLovinProviderTest(false) {}
};

TEST_F(AppLovinProviderWithoutAnalyticsTest, ImpressionsStillAddRevenueWithoutTheAnalyticsService) {
  Ready();
  sdk->OnRewardedAdRevenuePaid.Raise("video-unit", Impression(0.25));
  EXPECT_NEAR(provider->impressionTracker->lifetimeRevenue, 0.25, 1e-12);
}

TEST_F(AppLovinProviderTest, WithoutAMediationSdkTheProviderStaysInert) {
  // Replaces the fake installed by the fixture, so the lookup in Initialize finds no SDK and the
  // method returns early.
  Quorvex::Bridges::OutsideSdks::Install<Quorvex::Bridges::IMediationSdk>(nullptr);
  provider->Initialize(true);
  EXPECT_FALSE(provider->IsInterstitialReady("Interstitial"));
  provider->ShowVideo("RV_Bonus");
  // A video request is still answered without an SDK: the not-ready path needs only the coroutine,
  // so a caller waiting for a result gets its failure.
  Frame();
  EXPECT_EQ(recorder->events(), std::vector<std::string>{"VideoFailEvent(RV_Bonus)"});
  EXPECT_TRUE(log().Contains("no ad-mediation SDK"));
}

TEST_F(AppLovinProviderTest, ADestroyedProviderHearsNothingMore) {
  Ready();
  recorder->Clear();
  engine::Destroy(&provider->gameObject());
  // Lets the destruction take effect before the SDK raises its callbacks.
  Frame();
  // The fixture keeps the fake SDK alive after the provider is gone, so a handler that was still
  // bound would be called here.
  sdk->OnRewardedAdLoaded.Raise("video-unit", MediationAdInfo{});
  sdk->OnRewardedAdRevenuePaid.Raise("video-unit", Impression(1));
  EXPECT_TRUE(recorder->events().empty());
}

}  // namespace
}  // namespace Talvex::Zeph
