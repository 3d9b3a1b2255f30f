// The facade's start-up: first session and disabled ads across runs, the consent gates of the
// attribution and ad starts, the waits before the ad provider, the remote-configuration waits,
// the framework hooks, the social SDK, review mode, parameters, destruction and threads.

#include "sdk/zeph_sdk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "engine/settings/stored_settings.h"
#include "sdk/analytics/apps_flyer_provider.h"
#include "sdk/testing/zeph_test.h"

namespace Talvex::Zeph {
namespace {

using Testing::ZephTest;
using ConsentType = Quorvex::Privacy::ConsentType;
using ConsentStatus = Quorvex::Privacy::ConsentStatus;

// Most tests share one order: settings, configuration and framework first, then
// ZephSDK::Instance(), because start-up reads them at that moment, and the consent decision last.
// Tests that loop over cases call RestartProgram() at the top of each pass, so every case gets a
// fresh SDK.
class ZephSDKTest : public ZephTest {
 protected:
  // Unscaled seconds since the start (the clock the device's answers and the waits run on).
  static double Now() { return static_cast<double>(static_cast<float>(engine::Time::realtimeSinceStartup)); }
  int Starts() const { return starts_; }
  // Adds one more subscriber at each call and resets only the count. An expected count of exactly
  // 1 after several calls therefore relies on RestartProgram() having dropped the earlier
  // subscribers. Call it before the step that may start the provider, or that start goes
  // uncounted.
  void CountStarts() {
    starts_ = 0;
    ZephSDK::InitializationStartEvent.Subscribe([this] { ++starts_; });
  }

 private:
  int starts_ = 0;
};

TEST_F(ZephSDKTest, FirstSessionIsOnlyTheFirstRun) {
  Configure({});
  ASSERT_TRUE(StartCore());
  // The key has to be absent before the first Instance(); its absence is what makes this run the
  // first session.
  EXPECT_FALSE(engine::StoredSettings::HasKey("ZephSDK_FIRST_SESSION"));
  ASSERT_NE(ZephSDK::Instance(), nullptr);
  EXPECT_TRUE(ZephSDK::Instance()->isFirstSession());
  // The fallback 1 differs from the expected 0, so a key that was never written would fail here
  // rather than pass by default.
  EXPECT_EQ(engine::StoredSettings::GetInt("ZephSDK_FIRST_SESSION", 1), 0);

  RestartProgram();
  EXPECT_FALSE(ZephSDK::Instance()->isFirstSession());
}

TEST_F(ZephSDKTest, DisableAdsLastsForTheRunOrForEveryRun) {
  struct Case {
    bool permanent;
    bool noAdsAfterRestart;
  };
  for (Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.permanent ? "permanent" : "this run");
    // The key is deleted between two restarts, so the SDK under test starts without a value stored
    // by an earlier case; the assertion on noAds() below confirms that starting point.
    RestartProgram();
    engine::StoredSettings::DeleteKey("ZephSDK_NO_ADS");
    RestartProgram();
    ASSERT_FALSE(ZephSDK::Instance()->noAds());
    ZephSDK::DisableAds(c.permanent);
    EXPECT_TRUE(ZephSDK::Instance()->noAds());
    RestartProgram();
    // Instance() now returns the new run's SDK, so noAds() can be true only through the stored
    // setting. The non-permanent case expects false because nothing was stored.
    EXPECT_EQ(ZephSDK::Instance()->noAds(), c.noAdsAfterRestart);
  }
}

// Either decision opens the gate. Denied starts attribution and ads just as Granted does and
// differs only in the hasGdprConsent flag handed to the attribution provider; Unknown holds both
// back.
TEST_F(ZephSDKTest, AttributionAndAdsWaitForTheAnalyticsDecision) {
  struct Case {
    const char* name;
    ConsentStatus analytics;
    bool attribution;
    bool gdprConsent;
  };
  const Case cases[] = {
      {"unknown", ConsentStatus::Unknown, false, false},
      {"granted", ConsentStatus::Granted, true, true},
      {"denied", ConsentStatus::Denied, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RestartProgram();
    Configure({{"Facebook_appId", "fb"}, {"AppsFlyer_appId", "app"}, {"AppsFlyer_devKey", "key"}});
    ZephSDK* sdk = ZephSDK::Instance();
    ASSERT_NE(sdk, nullptr);
    Decide(ConsentType::Analytics, c.analytics);
    AdvanceSeconds(1);
    // The cast gives null both for a missing component and for one of another type, so the
    // comparison below also checks the concrete type.
    auto* provider = dynamic_cast<AppsFlyerProvider*>(sdk->appsFlyer());
    EXPECT_EQ(provider != nullptr, c.attribution);
    EXPECT_EQ(ZephSDK::InitializationComplete(), c.attribution);
    if (provider) {
      EXPECT_EQ(provider->hasGdprConsent, c.gdprConsent);
      ASSERT_FALSE(attribution->calls.empty());
      // It has to be the first call, with the developer key ahead of the app id: "key" comes from
      // AppsFlyer_devKey and "app" from AppsFlyer_appId.
      EXPECT_EQ(attribution->calls.front(), "initSDK key app");
    } else {
      EXPECT_TRUE(attribution->calls.empty());
      EXPECT_FALSE(sdk->adsInitialized());
    }
  }
}

// Two waits are involved: a fixed one, in the first session only, and one for the conversion
// answer, in any session. Both count from about the same moment, so the later end decides: a fixed
// wait of 1 s with an answer at 4 s gives 4, not 5, and with no answer the 10 s timeout gives 10,
// not 11.
TEST_F(ZephSDKTest, TheWaitBeforeTheAdProvider) {
  struct Case {
    const char* name;
    bool firstSession;
    std::map<std::string, std::string> config;
    double conversionAt;  // seconds after the start; < 0: never (the provider's 10 s timeout)
    double expected;      // seconds from the consent decision to the provider start
  };
  // The rows also fix how the settings are read. Only the exact text "TRUE" switches the waits on.
  // "deeplink_wait_time" wins over the misspelt key (2.5 beats 4), the misspelt key works alone
  // (3), and text that is not a number falls back to 6 s. A later session ignores the fixed wait:
  // 5 s configured, answer at 2 s, start at 2 s.
  const Case cases[] = {
      {"no deep-link wait", true, {{"wait_for_deeplink", "FALSE"}}, -1, 0},
      {"switch not exactly TRUE", true, {{"wait_for_deeplink", "true"}}, -1, 0},
      {"first session, default 6 s", true, {{"wait_for_deeplink", "TRUE"}}, 1, 6},
      {"first session, unparsable wait",
       true,
       {{"wait_for_deeplink", "TRUE"}, {"deeplink_wait_time", "soon"}},
       1,
       6},
      {"first session, only the misspelt key",
       true,
       {{"wait_for_deeplink", "TRUE"}, {"deepling_wait_time", "3"}},
       1,
       3},
      {"first session, both keys",
       true,
       {{"wait_for_deeplink", "TRUE"}, {"deeplink_wait_time", "2.5"}, {"deepling_wait_time", "4"}},
       1,
       2.5},
      {"first session, wait then conversion",
       true,
       {{"wait_for_deeplink", "TRUE"}, {"deeplink_wait_time", "1"}},
       4,
       4},
      {"first session, no conversion at all",
       true,
       {{"wait_for_deeplink", "TRUE"}, {"deeplink_wait_time", "1"}},
       -1,
       10},
      {"later session, conversion wait only",
       false,
       {{"wait_for_deeplink", "TRUE"}, {"deeplink_wait_time", "5"}},
       2,
       2},
      {"later session, no conversion", false, {{"wait_for_deeplink", "TRUE"}}, -1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RestartProgram();
    // Written before Instance(), since start-up reads the flag once and then stores 0 itself.
    engine::StoredSettings::SetInt("ZephSDK_FIRST_SESSION", c.firstSession ? 1 : 0);
    Configure(c.config);
    ZephSDK* sdk = ZephSDK::Instance();
    ASSERT_NE(sdk, nullptr);
    ASSERT_EQ(sdk->isFirstSession(), c.firstSession);
    Decide(ConsentType::Analytics, ConsentStatus::Granted);
    double start = Now();
    bool answered = false;
    // NaN makes the final comparison fail if the provider never starts within the loop, since no
    // comparison with NaN holds.
    double took = NAN;
    // The 15 s limit lies beyond the longest expected wait of 10 s, so a late start is still
    // measured instead of being cut off.
    while (Now() - start < 15) {
      // The answer is sent once, at the first frame at or after conversionAt; a negative value
      // skips it and leaves the timeout to end the wait.
      if (!answered && c.conversionAt >= 0 && Now() - start >= c.conversionAt) {
        attribution->AnswerConversion();
        answered = true;
      }
      // Looked at before the next frame is run, so a start that needs no wait can be measured as
      // close to 0 s.
      if (ZephSDK::InitializationComplete()) {
        took = Now() - start;
        break;
      }
      Frame();
    }
    // Within two frames: the end-of-frame step and the frame that delivers a message.
    EXPECT_NEAR(took, c.expected, 2.5 / 60.0);
  }
}

TEST_F(ZephSDKTest, RemoteConfigurationGateStartsTheProviderOnSuccessOrFailure) {
  struct Case {
    const char* name;
    int outcome;  // 0 none, 1 success, 2 failure
    bool started;
  };
  for (Case c : {Case{"no outcome", 0, false}, Case{"success", 1, true}, Case{"failure", 2, true}}) {
    SCOPED_TRACE(c.name);
    RestartProgram();
    Configure({{"initialize_after_remote_config", "TRUE"}});
    CountStarts();
    ZephSDK::Instance();
    Decide(ConsentType::Analytics, ConsentStatus::Granted);
    AdvanceSeconds(1);
    // Holds in all three cases: consent alone must not start the provider while the gate waits.
    // Without this check, a gate that never held would still pass the success and failure cases.
    EXPECT_FALSE(ZephSDK::InitializationComplete());
    if (c.outcome == 1) remote().Succeed({{"BannerRefreshTime", "30"}});
    if (c.outcome == 2) remote().Fail();
    AdvanceSeconds(1);
    EXPECT_EQ(ZephSDK::InitializationComplete(), c.started);
    // A failed load releases the gate just as a successful one does, and each outcome leads to a
    // single start.
    EXPECT_EQ(Starts(), c.started ? 1 : 0);
  }
}

TEST_F(ZephSDKTest, ARemoteOutcomeBeforeTheConsentDecisionDoesNotHoldTheProvider) {
  // The load ended (failed, or succeeded with no entries) while the player read the privacy
  // popup; no second outcome comes, so waiting for one would keep ads off for the whole run.
  for (bool failed : {true, false}) {
    SCOPED_TRACE(failed ? "failed" : "empty");
    RestartProgram();
    Configure({{"initialize_after_remote_config", "TRUE"}});
    // The SDK has to exist before the outcome is raised, because it can remember only what happens
    // after it began watching.
    ZephSDK::Instance();
    if (failed)
      remote().Fail();
    else
      remote().Succeed({});
    // Neither a failure nor an empty success counts as loaded. The loaded state therefore cannot
    // open the gate below; only the remembered outcome can.
    ASSERT_FALSE(remote().IsRemoteConfigLoaded());
    Decide(ConsentType::Analytics, ConsentStatus::Granted);
    Frame(2);
    EXPECT_TRUE(ZephSDK::InitializationComplete());
  }
}

TEST_F(ZephSDKTest, TwoChecksBeforeTheRemoteOutcomeStartTheProviderOnce) {
  Configure({{"initialize_after_remote_config", "TRUE"}});
  ASSERT_TRUE(StartCore());
  CountStarts();
  ZephSDK* sdk = ZephSDK::Instance();
  Decide(ConsentType::Analytics, ConsentStatus::Granted);  // the consent change runs the check
  sdk->CheckAndInitProviders();
  sdk->CheckAndInitProviders();
  // At least three handlers listen when the single outcome arrives, so the one start counted below
  // shows that several listeners do not lead to several starts.
  EXPECT_GE(remote().RemoteConfigLoadingSucceeded.count(), 3u);
  remote().Succeed({{"k", "v"}});
  AdvanceSeconds(1);
  EXPECT_EQ(Starts(), 1);
  EXPECT_TRUE(ZephSDK::InitializationComplete());
  // The start also hands the mediation name to the attribution SDK; "AL" is ZephSDK::providerTag.
  EXPECT_EQ(attribution->additionalData, (std::map<std::string, std::string>{{"mediation", "AL"}}));
}

TEST_F(ZephSDKTest, LoadedRemoteConfigurationDoesNotHoldTheProvider) {
  Configure({{"initialize_after_remote_config", "TRUE"}});
  ASSERT_TRUE(StartCore());
  // The values are put in place without raising the success event, so the gate has to open on the
  // loaded state itself. Waiting for an event here would hold ads back for good.
  remote().values = {{"k", "v"}};
  ZephSDK::Instance();
  Decide(ConsentType::Analytics, ConsentStatus::Denied);
  Frame(2);
  EXPECT_TRUE(ZephSDK::InitializationComplete());
}

TEST_F(ZephSDKTest, FrameworkInitialisationFetchesAndDoublesTheConsentSubscription) {
  Configure({});
  // The order matters: with the framework still down, start-up finds no services, and the hook run
  // by StartCore() has to make up for it.
  ASSERT_TRUE(Quorvex::Core::IsInitialized() == false);
  ZephSDK* sdk = ZephSDK::Instance();  // before the framework: no services yet
  ASSERT_NE(sdk, nullptr);
  EXPECT_FALSE(sdk->adsInitialized());
  ASSERT_TRUE(StartCore());  // InitializationSucceeded runs the hook
  EXPECT_TRUE(log().Contains("ZephSDK :: OnCoreInitialization"));
  // One subscription, made by the hook, as start-up had no consent service to subscribe to. When
  // the framework is up first, both subscribe and the count is 2, as the next test shows.
  EXPECT_EQ(consent().ConsentStatusChanged.count(), 1u);
  // The hook does not fetch by itself; it waits until the remote configuration reports that it is
  // initialised.
  EXPECT_EQ(remote().fetches, 0);
  remote().ReportInitialized();
  EXPECT_EQ(remote().fetches, 1);
  EXPECT_TRUE(log().Contains("ZephSDK :: FetchRemoteConfig"));
  remote().ReportInitialized();  // the handler removed itself
  EXPECT_EQ(remote().fetches, 1);
}

// Start-up and the framework hook each subscribe to consent changes, so one change runs the
// provider check twice. Whatever the check does must therefore bear repeating.
TEST_F(ZephSDKTest, AfterTheFrameworkEachConsentChangeRunsTheCheckTwice) {
  Configure({});
  ASSERT_TRUE(StartCore());
  remote().initialized = true;
  ZephSDK::Instance();
  EXPECT_EQ(remote().fetches, 1);  // initialised already: fetched at once
  EXPECT_EQ(consent().ConsentStatusChanged.count(), 2u);
  Quorvex::Core::WillDeinitialize.Raise();
  // Deinitialisation takes away one of the two subscriptions; the other stays.
  EXPECT_EQ(consent().ConsentStatusChanged.count(), 1u);
}

TEST_F(ZephSDKTest, WithoutTheRequiredServicesNothingStartsAndNothingBreaks) {
  struct Case {
    const char* name;
    bool core;
    bool remoteConfig;
  };
  for (Case c :
       {Case{"framework not initialised", false, false}, Case{"no remote configuration", true, false}}) {
    SCOPED_TRACE(c.name);
    // Passing false restarts without the remote configuration service. The other case also passes
    // false and then resets the framework, which leaves it uninitialised.
    RestartProgram(c.remoteConfig);
    if (!c.core) Quorvex::Core::Reset();
    Configure({});
    ZephSDK* sdk = ZephSDK::Instance();
    ASSERT_NE(sdk, nullptr);
    if (c.core) Decide(ConsentType::Analytics, ConsentStatus::Granted);
    // 12 s is longer than the 10 s conversion timeout, so a start that was merely delayed would
    // show up here.
    AdvanceSeconds(12);
    EXPECT_FALSE(ZephSDK::InitializationComplete());
    EXPECT_EQ(sdk->adsProvider(), nullptr);
    EXPECT_FALSE(ZephSDK::IsRewardedReady("RV_Bonus"));
    EXPECT_FALSE(ZephSDK::IsInterstitialReady("Interstitial"));
    // These calls have no expectation of their own; they pass by returning normally with no
    // provider present.
    ZephSDK::ShowRewarded("RV_Bonus");
    ZephSDK::ShowInterstitial("Interstitial");
    ZephSDK::ShowBanner();
    EXPECT_EQ(ZephSDK::GetRemoteParameter("k"), "");
  }
}

TEST_F(ZephSDKTest, SocialSdkStartsOnceAndTakesTheConsentOptions) {
  Configure({{"Facebook_appId", "100000000000042"}});
  ASSERT_TRUE(StartCore());
  int completions = 0;
  ZephSDK::FbInitComplete.Subscribe([&] { ++completions; });
  ZephSDK* sdk = ZephSDK::Instance();
  ASSERT_EQ(social->calls, (std::vector<std::string>{"init 100000000000042"}));
  EXPECT_TRUE(sdk->isFbInitStarted());
  sdk->CheckAndInitProviders();
  EXPECT_EQ(social->calls.size(), 1u);  // asked once

  // Both consents change before the social SDK is ready. The exact call list below shows that
  // nothing was sent at that point and that completion applied both options at once.
  consent().SetConsentStatus(ConsentType::PrivacyPolicy, ConsentStatus::Granted);
  consent().SetConsentStatus(ConsentType::AdvertisingIdentifier, ConsentStatus::Denied);
  social->CompleteInit();
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(sdk->isFbCcpaSet());
  EXPECT_EQ(social->calls, (std::vector<std::string>{"init 100000000000042", "setDataProcessingOptions 0",
                                                     "setAdvertiserTrackingEnabled false"}));
  social->calls.clear();
  // The tracking flag is sent again at each check, hence twice, while the data-processing option
  // is missing from the list because isFbCcpaSet() is already true.
  Decide(ConsentType::AdvertisingIdentifier, ConsentStatus::Granted);  // runs the check twice
  EXPECT_EQ(social->calls, (std::vector<std::string>{"setAdvertiserTrackingEnabled true",
                                                     "setAdvertiserTrackingEnabled true"}));
}

TEST_F(ZephSDKTest, SocialSdkLeavesTheTrackingFlagWhileUndecided) {
  Configure({{"Facebook_appId", "1"}});
  ASSERT_TRUE(StartCore());
  // Set before Instance(), so the first provider check already finds the social SDK running.
  social->initialized = true;
  ZephSDK* sdk = ZephSDK::Instance();
  EXPECT_FALSE(sdk->isFbInitStarted());  // already initialised: not started again
  EXPECT_TRUE(social->calls.empty());    // privacy policy and identifier still unknown
}

TEST_F(ZephSDKTest, ReviewModeAsksOnceAndNeverWhenSwitchedOff) {
  struct Case {
    const char* name;
    std::string local;
    std::string remote;
    ConsentStatus adId;
    std::size_t asked;
  };
  // A remote value overrides the local one ("TRUE" locally with "False" remotely asks nothing),
  // and the text is compared without regard to case. An identifier already granted is still asked
  // for; only a denial suppresses the prompt.
  const Case cases[] = {
      {"on", "", "", ConsentStatus::Unknown, 1},
      {"already granted", "TRUE", "", ConsentStatus::Granted, 1},
      {"denied before", "", "", ConsentStatus::Denied, 0},
      {"local false", "false", "", ConsentStatus::Unknown, 0},
      {"remote False", "TRUE", "False", ConsentStatus::Unknown, 0},
      {"remote FALSE", "", "FALSE", ConsentStatus::Unknown, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RestartProgram();
    std::map<std::string, std::string> config;
    if (!c.local.empty()) config["ZephSDK_SHOW_IDFA_POPUP"] = c.local;
    Configure(config);
    if (!c.remote.empty()) remote().values["ZephSDK_SHOW_IDFA_POPUP"] = c.remote;
    consent().SetConsentStatus(ConsentType::AdvertisingIdentifier, c.adId);
    // The call with false must not use up the one prompt of the run: the first true still asks,
    // and the second adds nothing.
    ZephSDK::SetReviewMode(false);
    ZephSDK::SetReviewMode(true);
    ZephSDK::SetReviewMode(true);
    Frame();
    EXPECT_EQ(consent().asked.size(), c.asked);
    // front() on an empty list is undefined, so it is read only where a prompt is expected.
    if (c.asked) {
      EXPECT_EQ(consent().asked.front(), ConsentType::AdvertisingIdentifier);
    }
  }
}

TEST_F(ZephSDKTest, ReviewModeLogsAFailingPrompt) {
  Configure({});
  ASSERT_TRUE(StartCore());
  consent().failWith = "view broke";
  // SetReviewMode returns no task, so the log is where a failing prompt becomes visible.
  // ShowConsent, by contrast, hands the failure to its caller.
  ZephSDK::SetReviewMode(true);
  Frame();
  EXPECT_TRUE(log().Contains("Error while showing popup"));
}

TEST_F(ZephSDKTest, ShowConsentAsksForPrivacyPolicyAndAnalyticsTogether) {
  Configure({});
  ASSERT_TRUE(StartCore());
  engine::Task<void> task = ZephSDK::ShowConsent();
  EXPECT_TRUE(task.IsCompletedSuccessfully());
  // One entry rather than two: both consents travel in a single combined ConsentType value.
  ASSERT_EQ(consent().asked.size(), 1u);
  EXPECT_EQ(static_cast<int>(consent().asked.front()), 3);

  consent().failWith = "no view";
  engine::Task<void> failed = ZephSDK::ShowConsent();
  EXPECT_TRUE(failed.IsFaulted());
}

TEST_F(ZephSDKTest, ParametersPreferANonEmptyRemoteValue) {
  struct Case {
    const char* name;
    Quorvex::Firebase::IFirebaseRemoteConfigService::Dictionary remote;
    std::string local;
    std::string parameter;
    std::string remoteParameter;
  };
  // An empty remote text counts as no value: GetParameter falls back to the local "-1", while
  // GetRemoteParameter still answers with empty text.
  const Case cases[] = {
      {"remote value", {{"NimboInterstitialInterval", "3"}}, "-1", "3", "3"},
      {"remote empty text", {{"NimboInterstitialInterval", ""}, {"other", "x"}}, "-1", "-1", ""},
      {"not loaded", {}, "-1", "-1", ""},
      {"absent everywhere", {{"other", "x"}}, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RestartProgram();
    std::map<std::string, std::string> config{{"appId", "com.example"}};
    // An empty local text leaves the key out altogether, which is how "absent everywhere" is set
    // up.
    if (!c.local.empty()) config["NimboInterstitialInterval"] = c.local;
    Configure(config);
    remote().values = c.remote;
    EXPECT_EQ(ZephSDK::GetParameter("NimboInterstitialInterval"), c.parameter);
    EXPECT_EQ(ZephSDK::GetRemoteParameter("NimboInterstitialInterval"), c.remoteParameter);
    EXPECT_EQ(ZephSDK::GetAppId(), "com.example");
  }
}

TEST_F(ZephSDKTest, MissingConfigurationReadsAsEmptyText) {
  // With no test configuration in place the SDK loads the shipped resource, so configuration() has
  // a value below. What reads as empty text is a key that resource lacks.
  ZephConfiguration::UseForTests(std::nullopt);
  ASSERT_TRUE(StartCore());
  // The shipped resource is there in the tests; an unreadable one is covered by the parser's tests.
  ZephSDK* sdk = ZephSDK::Instance();
  ASSERT_NE(sdk, nullptr);
  ASSERT_TRUE(sdk->configuration().has_value());
  EXPECT_EQ(ZephSDK::GetLocalParameter("no such key"), "");
}

TEST_F(ZephSDKTest, AfterDestructionEveryOperationIsInert) {
  Configure({{"appId", "com.example"}, {"k", "v"}});
  ASSERT_TRUE(StartCore());
  ZephSDK* sdk = ZephSDK::Instance();
  // Shows the value was readable while the SDK lived, so the empty answers further down come from
  // its destruction.
  ASSERT_EQ(ZephSDK::GetLocalParameter("k"), "v");
  engine::Destroy(&sdk->gameObject());
  Frame();
  EXPECT_EQ(ZephSDK::Instance(), nullptr);
  // Even an explicit start must not bring the SDK back: Instance() stays null and no new scene
  // object appears.
  ZephSDK::StartZephSDK();
  EXPECT_EQ(ZephSDK::Instance(), nullptr);
  EXPECT_EQ(engine::Scene::Find("ZephSDK"), nullptr);
  EXPECT_EQ(ZephSDK::GetLocalParameter("k"), "");
  EXPECT_EQ(ZephSDK::GetParameter("k"), "");
  EXPECT_EQ(ZephSDK::GetAppId(), "");
  EXPECT_EQ(ZephSDK::GetDeviceRegion(), "");
  EXPECT_FALSE(ZephSDK::IsRewardedReady("RV_Bonus"));
  EXPECT_FALSE(ZephSDK::IsInterstitialReady("Interstitial"));
  EXPECT_FALSE(ZephSDK::IsRewardedShowed());
  ZephSDK::ShowInterstitial("Interstitial");
  ZephSDK::ShowRewarded("RV_Bonus");
  ZephSDK::ShowBanner();
  ZephSDK::HideBanner();
  ZephSDK::DisableAds(true);
  // A permanent switch-off after destruction must not reach the stored settings, or it would
  // disable ads in later runs.
  EXPECT_FALSE(engine::StoredSettings::HasKey("ZephSDK_NO_ADS"));
  ZephSDK::TrackNoRewardedVideo("RV_Bonus");
  ZephSDK::SetReviewMode(true);
  Decide(ConsentType::Analytics, ConsentStatus::Granted);  // no handler of the dead SDK runs
  AdvanceSeconds(1);
  EXPECT_TRUE(consent().asked.empty());
  EXPECT_TRUE(attribution->calls.empty());
}

TEST_F(ZephSDKTest, BackFromBackgroundOnlyAfterAPause) {
  Configure({});
  ASSERT_TRUE(StartCore());
  ZephSDK::Instance();
  int backs = 0;
  ZephSDK::BackFromBackgroundEvent.Subscribe([&] { ++backs; });
  // A resume without an earlier pause raises nothing. The event needs the change from paused to
  // running, so the repeated resume at the end leaves the count at 1.
  runtime().SetPaused(false);
  EXPECT_EQ(backs, 0);
  runtime().SetPaused(true);
  EXPECT_TRUE(ZephSDK::Instance()->isPaused());
  EXPECT_EQ(backs, 0);
  runtime().SetPaused(false);
  EXPECT_EQ(backs, 1);
  runtime().SetPaused(false);
  EXPECT_EQ(backs, 1);
}

TEST_F(ZephSDKTest, StartUpBuildsItsChildrenUnderOnePersistentObject) {
  Configure({});
  ASSERT_TRUE(StartCore());
  ZephSDK* sdk = ZephSDK::Instance();
  ASSERT_NE(sdk, nullptr);
  EXPECT_EQ(ZephSDK::Instance(), sdk);
  EXPECT_EQ(sdk->gameObject().name(), "ZephSDK");
  for (const char* child : {"InterstitialMechanism", "RewardedMechanism", "WhitelistMechanism",
                            "DeviceRegionMechanism", "AnalyticsTracker", "BannerMechanism"}) {
    SCOPED_TRACE(child);
    engine::GameObject* object = Child(child);
    ASSERT_NE(object, nullptr);
    // Asserted first because the next line dereferences the parent; an object at the top of the
    // scene would have none.
    ASSERT_NE(object->transform().parent(), nullptr);
    EXPECT_EQ(&object->transform().parent()->gameObject(), &sdk->gameObject());
  }
  EXPECT_EQ(Child("AppsFlyerProvider"), nullptr);  // the analytics consent is undecided
}

// ctest-label: tsan
TEST_F(ZephSDKTest, EventsTakeSubscribersFromAnyThread) {
  std::atomic<int> raised{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      // Each pass removes what it added, so these 200 rounds leave nothing behind. The
      // subscription after the loop stays, one for each of the four threads.
      for (int i = 0; i < 200; ++i) {
        auto s =
            ZephSDK::VideoSuccessEvent.Subscribe([&] { raised.fetch_add(1, std::memory_order_relaxed); });
        ZephSDK::VideoSuccessEvent.Unsubscribe(s);
      }
      ZephSDK::VideoSuccessEvent.Subscribe([&] { raised.fetch_add(1, std::memory_order_relaxed); });
    });
  // Raised while the threads are still subscribing and leaving, so how many handlers run here
  // varies and is not checked.
  for (int i = 0; i < 200; ++i) ZephSDK::VideoSuccessEvent.Raise();
  for (auto& thread : threads) thread.join();
  // Reset after the joins, when no thread can change the list any more. The next raise then counts
  // exactly the four lasting subscribers.
  raised = 0;
  ZephSDK::VideoSuccessEvent.Raise();
  EXPECT_EQ(raised.load(), 4);
}

}  // namespace
}  // namespace Talvex::Zeph
