// The ad network's stand-ins through the contracts the SDK uses and the bridge: the mediation SDK
// (loads, fill, display failures, the full-screen ad over the paused game, the banner), the
// attribution SDK (install id, conversion answers), the audience network and the display metrics;
// every call in the device call log under the stand-in's class.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "device/call_log_reader.h"
#include "device/detail/full_screen_ad.h"
#include "device/device.h"
#include "device/screen/game_pause.h"
#include "device/screen/overlay.h"
#include "engine/app/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/native/native_bridge.h"
#include "engine/native/native_message.h"
#include "engine/native/native_object.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/bridges/attribution_sdk.h"
#include "framework/bridges/mediation_sdk.h"
#include "framework/bridges/outside_sdks.h"

namespace device {
namespace {

namespace names = detail::ad_network;
using Quorvex::Bridges::IAttributionSdk;
using Quorvex::Bridges::IMediationSdk;
using Quorvex::Bridges::MediationAdInfo;
using Quorvex::Bridges::MediationError;
using Quorvex::Bridges::MediationReward;
using Quorvex::Bridges::OutsideSdks;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A test adjusts `config`, calls Mediation() or Loaded() to install the device with it, moves the
// clock and compares `events` with the exact list it expects. Settings must therefore be changed
// before the install, and `events` cleared wherever earlier callbacks would get in the way.
class AdNetworkTest : public engine::testing::EngineTest {
 protected:
  // Starts from the shipped configuration and pins what the tests time or count on. A fill rate of
  // 1 and a display failure rate of 0 leave nothing to chance; the revenues stay as shipped, so
  // tests compare them with `config` or set their own.
  AdNetworkTest() {
    config = LoadDeviceConfig(DeviceConfigFilesFor("", engine::Resources::Root(), "")).config;
    config.mediation.initSeconds = 1;
    config.mediation.loadSeconds = 2;
    config.mediation.fillRate = 1;
    config.mediation.displayFailureRate = 0;
    config.mediation.interstitialSeconds = 5;
    config.mediation.rewardedSeconds = 10;
  }
  // Runs even when an ASSERT ends a test early, so player answers cannot stay on for the next
  // test.
  ~AdNetworkTest() override { UsePlayerAnswers(false); }

  // Installs the device anew and subscribes to the SDK found after that, so a loop over cases can
  // call it once per case. It does not clear `events`; what an earlier case left there stays until
  // the test removes it.
  IMediationSdk& Mediation() {
    Install(config);
    sdk = OutsideSdks::Get<IMediationSdk>();
    Record(sdk->OnSdkInitialized, "initialized");
    Record(sdk->OnInterstitialLoaded, "interstitial loaded");
    Record(sdk->OnInterstitialDisplayed, "interstitial displayed");
    Record(sdk->OnInterstitialHidden, "interstitial hidden");
    Record(sdk->OnInterstitialRevenuePaid, "interstitial revenue");
    Record(sdk->OnRewardedAdLoaded, "rewarded loaded");
    Record(sdk->OnRewardedAdDisplayed, "rewarded displayed");
    Record(sdk->OnRewardedAdHidden, "rewarded hidden");
    Record(sdk->OnRewardedAdRevenuePaid, "rewarded revenue");
    Record(sdk->OnBannerClicked, "banner clicked");
    Record(sdk->OnBannerRevenuePaid, "banner revenue");
    // The code goes into the text so that a test can tell one load failure from another, as in
    // "rewarded load failed 204".
    sdk->OnInterstitialLoadFailed.Subscribe([this](const std::string&, const MediationError& e) {
      events.push_back("interstitial load failed " + std::to_string(e.code));
    });
    sdk->OnRewardedAdLoadFailed.Subscribe([this](const std::string&, const MediationError& e) {
      events.push_back("rewarded load failed " + std::to_string(e.code));
    });
    sdk->OnInterstitialDisplayFailed.Subscribe(
        [this](const std::string&, const MediationError&, const MediationAdInfo&) {
          events.push_back("interstitial display failed");
        });
    sdk->OnRewardedAdDisplayFailed.Subscribe(
        [this](const std::string&, const MediationError&, const MediationAdInfo&) {
          events.push_back("rewarded display failed");
        });
    // This event carries a reward as well, so it does not fit Record(); it adds its name and
    // leaves `lastAd` alone.
    sdk->OnRewardedAdReceivedReward.Subscribe([this](const std::string&, const MediationReward&,
                                                     const MediationAdInfo&) { events.push_back("reward"); });
    return *sdk;
  }
  // `name` is captured by value because the handler outlives this call. The handler appends to a
  // plain vector without a lock, which is sound only on the main thread, and the expectation
  // checks just that.
  void Record(engine::Event<const std::string&, const MediationAdInfo&>& event, std::string name) {
    event.Subscribe([this, name](const std::string&, const MediationAdInfo& ad) {
      EXPECT_TRUE(engine::IsMainThread());
      events.push_back(name);
      lastAd = ad;
    });
  }
  void Record(engine::Event<>& event, std::string name) {
    event.Subscribe([this, name] {
      EXPECT_TRUE(engine::IsMainThread());
      events.push_back(name);
    });
  }
  // Initialised and both units loaded.
  void Loaded() {
    Mediation();
    sdk->InitializeSdk();
    // Just past the 1 s initialisation; a load asked for earlier would be ignored.
    AdvanceSeconds(1.05);
    sdk->LoadInterstitial("inter");
    sdk->LoadRewardedAd("video");
    // Both loads run side by side, so one wait just past 2 s covers the two of them.
    AdvanceSeconds(2.05);
    // Drops "initialized" and the two loaded events, so a test's list starts with its own show.
    events.clear();
  }
  // Frames until `seconds` of unscaled time have passed (the game may be paused).
  void RealSeconds(double seconds) {
    // Showing an ad sets timeScale to 0, so the loop measures real time instead. It stops at the
    // first frame at or after `end` and may overshoot by part of a frame; callers need a margin
    // around a limit, such as 9.8 s and then 0.3 s around a 10 s ad.
    const double end = engine::Time::realtimeAsDouble + seconds;
    while (engine::Time::realtimeAsDouble < end) Frame();
  }
  std::vector<CallLogEntry> CallLog(const std::string& className) {
    // Entries may still be waiting to be written, so they are flushed before the file is read.
    // Reading starts at the top of the file each time: the result is the whole log so far, not
    // what was added since the last call.
    engine::NativeBridge::Current().FlushCallLog();
    std::ifstream in(engine::NativeBridge::Current().callLogPath());
    std::vector<CallLogEntry> out;
    // A line that does not parse is skipped like one of another class, so it shows up in a test as
    // a missing entry.
    for (std::string line; std::getline(in, line);)
      if (auto entry = ParseCallLogLine(line); entry && entry->className == className) out.push_back(*entry);
    return out;
  }
  std::vector<std::string> Methods(const std::string& className) {
    std::vector<std::string> out;
    // The kind keeps the direction visible: "call setSdkKey" goes into the SDK, "callback
    // onSdkInitialized" comes out of it.
    for (const auto& e : CallLog(className)) out.push_back(e.kind + " " + e.method);
    return out;
  }

  DeviceConfig config;
  std::shared_ptr<IMediationSdk> sdk;
  // Names in order of arrival, from handlers of every ad format, so the order between formats can
  // be checked too.
  std::vector<std::string> events;
  // The ad of the latest event that went through Record(); load failures, display failures and
  // rewards do not change it.
  MediationAdInfo lastAd;
};

// ctest-label: tsan
TEST_F(AdNetworkTest, InitialisesAfterItsDelayOnTheMainThreadAndLogsEveryCall) {
  Mediation();
  sdk->SetHasUserConsent(true);
  sdk->SetDoNotSell(false);
  sdk->SetUserId("install-1");
  sdk->SetSdkKey("key");
  sdk->InitializeSdk();
  // This query is logged as well, which is why "call isInitialized" stands before the callback in
  // the list below and again after it. Another query here would change that list.
  EXPECT_FALSE(sdk->IsInitialized());
  // 0.9 s is short of the 1 s delay, and the 0.2 s that follow bring it to 1.1 s.
  AdvanceSeconds(0.9);
  EXPECT_TRUE(events.empty());
  AdvanceSeconds(0.2);
  EXPECT_THAT(events, ElementsAre("initialized"));
  EXPECT_TRUE(sdk->IsInitialized());
  EXPECT_THAT(Methods(names::kMediationClass),
              ElementsAre("call setHasUserConsent", "call setDoNotSell", "call setUserId", "call setSdkKey",
                          "call initializeSdk", "call isInitialized", "callback onSdkInitialized",
                          "call isInitialized"));
  auto log = CallLog(names::kMediationClass);
  // Arguments are logged as text, and entries 0 and 1 are the consent and do-not-sell calls made
  // first.
  EXPECT_EQ(log[0].args, "true");
  EXPECT_EQ(log[1].args, "false");
}

TEST_F(AdNetworkTest, LoadsAreFilledAsTheFillRateSays) {
  struct Case {
    double fillRate;
    const char* expected;
  };
  // The two ends of the range make the outcome certain: 1 fills each load and 0 fills none.
  const Case cases[] = {{1, "rewarded loaded"}, {0, "rewarded load failed 204"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fillRate);
    config.mediation.fillRate = c.fillRate;
    events.clear();
    Mediation();
    sdk->InitializeSdk();
    AdvanceSeconds(1.05);
    // Removes "initialized", so that the list checked below holds the load's answer alone.
    events.clear();
    sdk->LoadRewardedAd("video");
    sdk->LoadRewardedAd("video");  // a second load while loading adds nothing
    // 1.9 s is inside the 2 s load and 2.1 s is past it. The exact one-element match then also
    // shows that the second request brought no answer of its own.
    AdvanceSeconds(1.9);
    EXPECT_TRUE(events.empty());
    AdvanceSeconds(0.2);
    EXPECT_THAT(events, ElementsAre(c.expected));
    EXPECT_EQ(sdk->IsRewardedAdReady("video"), c.fillRate == 1);
  }
}

TEST_F(AdNetworkTest, ALoadBeforeTheSdkIsInitialisedIsIgnored) {
  Mediation();
  sdk->LoadInterstitial("inter");
  // Longer than the 2 s load, so a load that had been started or queued would have answered by
  // now.
  AdvanceSeconds(3);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(sdk->IsInterstitialReady("inter"));
}

TEST_F(AdNetworkTest, RewardedAdPausesTheGameShowsItsCountdownAndRewardsAfterTheFullView) {
  Loaded();
  sdk->ShowRewardedAd("video", "RV_Bonus");
  // Checked before any frame runs: the game has to stop within the show call itself, while the
  // displayed and revenue events may take the two frames below.
  EXPECT_TRUE(screen::GamePause::isPaused());
  EXPECT_EQ(engine::Time::timeScale, 0);
  Frame(2);
  EXPECT_THAT(events, ElementsAre("rewarded displayed", "rewarded revenue"));
  // `lastAd` comes from the revenue event here, so the placement given to the show must travel on
  // to the revenue report.
  EXPECT_EQ(lastAd.placement, "RV_Bonus");
  EXPECT_EQ(lastAd.adFormat, "REWARDED");
  EXPECT_EQ(lastAd.revenue, config.mediation.rewardedRevenue);
  engine::GameObject* countdown = engine::Scene::Find(names::kCountdown);
  ASSERT_NE(countdown, nullptr);
  EXPECT_THAT(countdown->GetComponent<engine::Text>()->text, HasSubstr("Reward in 10 s"));
  // Showing uses up the loaded ad at once, not when the ad closes.
  EXPECT_FALSE(sdk->IsRewardedAdReady("video"));

  // The two frames above plus 9.8 s must stay under the 10 s of the ad, so only the first two
  // events may exist. The next 0.3 s pass the limit, and the reward must arrive before the hidden
  // event.
  RealSeconds(9.8);
  EXPECT_EQ(events.size(), 2u);
  RealSeconds(0.3);
  EXPECT_THAT(events, ElementsAre("rewarded displayed", "rewarded revenue", "reward", "rewarded hidden"));
  EXPECT_FALSE(screen::GamePause::isPaused());
  EXPECT_EQ(engine::Time::timeScale, 1);
  // The countdown is looked up one frame after the close, since its object need not be gone in the
  // frame that hides the ad.
  Frame();
  EXPECT_EQ(engine::Scene::Find(names::kCountdown), nullptr);
}

TEST_F(AdNetworkTest, InterstitialClosesItselfHeadlessWithoutAReward) {
  Loaded();
  sdk->ShowInterstitial("inter", "Interstitial");
  // Just past the 5 s of an interstitial, with nobody pressing close. The match below is exact, so
  // a reward event would fail it.
  RealSeconds(5.1);
  EXPECT_THAT(events, ElementsAre("interstitial displayed", "interstitial revenue", "interstitial hidden"));
  EXPECT_FALSE(screen::GamePause::isPaused());
  // The unit is empty again until the next load.
  EXPECT_FALSE(sdk->IsInterstitialReady("inter"));
}

TEST_F(AdNetworkTest, InAPlainPlayThePlayerClosesTheAdAndAnEarlyCloseOfARewardedAdGivesNoReward) {
  // From here the ad no longer closes itself at the end of its time; the test has to press the
  // close button.
  UsePlayerAnswers(true);
  Loaded();
  sdk->ShowRewardedAd("video", "RV_Bonus");
  // 3 s of the 10 s countdown, so closing now is an early close.
  RealSeconds(3);
  engine::GameObject* close = engine::Scene::Find(names::kCloseButton);
  // An ASSERT, because the pointer is used on the next line.
  ASSERT_NE(close, nullptr);
  close->GetComponent<engine::Button>()->Click();
  // Compared without another frame: the click itself must raise the hidden event.
  EXPECT_THAT(events, ElementsAre("rewarded displayed", "rewarded revenue", "rewarded hidden"));

  // A full view: the reward comes at the end of the countdown, the ad waits for the player.
  events.clear();
  // The first show used up the ad, so the unit has to be loaded again, even though that view gave
  // no reward.
  sdk->LoadRewardedAd("video");
  RealSeconds(2.1);
  sdk->ShowRewardedAd("video", "RV_Bonus");
  // 10.1 s pass the 10 s countdown. The reward is there, but no hidden event, and the game stays
  // paused until the click.
  RealSeconds(10.1);
  EXPECT_THAT(events, ElementsAre("rewarded loaded", "rewarded displayed", "rewarded revenue", "reward"));
  EXPECT_TRUE(screen::GamePause::isPaused());
  // Looked up again because the button found earlier belonged to the ad that was closed.
  engine::Scene::Find(names::kCloseButton)->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(events.back(), "rewarded hidden");
  EXPECT_FALSE(screen::GamePause::isPaused());
}

TEST_F(AdNetworkTest, ShowsThatCannotDisplayReportADisplayFailure) {
  struct Case {
    const char* name;
    double displayFailureRate;
    bool loaded;
  };
  // Each case has one cause of failure: the first has a failure rate of 0 but nothing loaded, the
  // second has a loaded ad that the rate of 1 keeps from displaying.
  const Case cases[] = {{"not loaded", 0, false}, {"display failure rate 1", 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    config.mediation.displayFailureRate = c.displayFailureRate;
    Mediation();
    sdk->InitializeSdk();
    AdvanceSeconds(1.05);
    if (c.loaded) sdk->LoadInterstitial("inter");
    // Waited in both cases, so the load is complete where there is one and the timing is otherwise
    // the same.
    AdvanceSeconds(2.05);
    events.clear();
    sdk->ShowInterstitial("inter", "Interstitial");
    // Tested right after the call, before the failure event arrives: a show that fails must not
    // pause the game even for a frame.
    EXPECT_FALSE(screen::GamePause::isPaused());
    Frame(2);
    EXPECT_THAT(events, ElementsAre("interstitial display failed"));
    // For the loaded case this means that a failed display uses up the ad as well.
    EXPECT_FALSE(sdk->IsInterstitialReady("inter"));
  }
}

TEST_F(AdNetworkTest, BannerIsAStripThatPaysWhenShownAndReportsClicks) {
  // A value of the test's own, so the check below does not depend on the shipped revenue.
  config.mediation.bannerRevenue = 0.003;
  Mediation();
  sdk->InitializeSdk();
  AdvanceSeconds(1.05);
  sdk->CreateBanner("banner", Quorvex::Bridges::BannerPosition::BottomCenter);
  // Shown before the banner's load can be over; the strip and its payment come once the 2 s have
  // passed.
  sdk->ShowBanner("banner");
  AdvanceSeconds(2.05);
  // `events` was not cleared here, so "initialized" is still first.
  EXPECT_THAT(events, ElementsAre("initialized", "banner revenue"));
  EXPECT_EQ(lastAd.revenue, 0.003);
  engine::GameObject* strip = engine::Scene::Find(names::kBannerButton);
  ASSERT_NE(strip, nullptr);
  strip->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(events.back(), "banner clicked");
  sdk->HideBanner("banner");
  Frame();
  EXPECT_EQ(engine::Scene::Find(names::kBannerButton), nullptr);
  // Pays again at once, with no new load and no frame. The last event before this was "banner
  // clicked", so finding revenue at the end proves a new payment.
  sdk->ShowBanner("banner");
  EXPECT_EQ(events.back(), "banner revenue");
}

// ---- attribution -----------------------------------------------------------------------------

// The receiver of the attribution SDK's messages.
class ConversionReceiver : public engine::NativeMessageReceiver {
 public:
  ConversionReceiver() {
    // Capturing `m` as a pointer is enough, since the names are string literals that last as long
    // as the program.
    for (const char* m : {"onConversionDataSuccess", "onConversionDataFail", "onOpenStoreLinkGenerated"})
      RegisterMessageHandler(
          m, [this, m](const std::string& text) { messages.push_back(std::string(m) + " " + text); });
  }
  // Each entry is the method name, a space and the text, so one comparison covers which message
  // came and what it said.
  std::vector<std::string> messages;
};

// ctest-label: tsan
TEST_F(AdNetworkTest, AttributionAnswersItsConversionAfterTheDelay) {
  struct Case {
    const char* conversion;
    const char* expected;  // empty: no answer
  };
  const Case cases[] = {
      {"organic", R"(onConversionDataSuccess {"af_status":"Organic","is_first_launch":true})"},
      {"non-organic",
       R"(onConversionDataSuccess {"af_status":"Non-organic","media_source":"src","campaign":"camp","is_first_launch":true})"},
      {"failure", "onConversionDataFail The conversion data could not be fetched"},
      {"none", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.conversion);
    Restart();  // a new install each time: a fresh data folder keeps no launch
    // Otherwise the launch mark left by the organic case would turn "is_first_launch" to false in
    // the non-organic one.
    std::filesystem::remove_all(dataDir() / "device");
    config.attribution.conversion = c.conversion;
    config.attribution.mediaSource = "src";
    config.attribution.campaign = "camp";
    config.attribution.afterSeconds = 3;
    Install(config);
    // Messages are addressed by object name, so this name must equal the receiver given to
    // InitSdk.
    auto& receiver = Create("AppsFlyerProvider").AddComponent<ConversionReceiver>();
    auto attribution = OutsideSdks::Get<IAttributionSdk>();
    attribution->InitSdk("dev", "app", "AppsFlyerProvider");
    attribution->StartSdk();
    // 2.9 s is just short of the 3 s delay and 3.1 s just past it, so the answer is neither early
    // nor missing.
    AdvanceSeconds(2.9);
    EXPECT_TRUE(receiver.messages.empty());
    AdvanceSeconds(0.2);
    // Tests the first character: the empty text of "none" takes the branch that expects silence.
    if (*c.expected)
      EXPECT_THAT(receiver.messages, ElementsAre(c.expected));
    else
      EXPECT_TRUE(receiver.messages.empty());
    // Answers travel as messages to the receiver and are not recorded under this class, so the two
    // calls are all it shows, whatever the conversion.
    EXPECT_THAT(Methods(names::kAttributionClass), ElementsAre("call initSdk", "call startSdk"));
  }
}

TEST_F(AdNetworkTest, TheInstallIdIsKeptAndTheSecondLaunchIsNotTheFirst) {
  config.attribution.conversion = "organic";
  config.attribution.afterSeconds = 0.5;
  Install(config);
  const std::string id = OutsideSdks::Get<IAttributionSdk>()->GetAppsFlyerId();
  // The generated form is 13 digits, a dash and 19 digits.
  EXPECT_THAT(id, ::testing::MatchesRegex("[0-9]{13}-[0-9]{19}"));
  auto attribution = OutsideSdks::Get<IAttributionSdk>();
  attribution->InitSdk("dev", "app", "AppsFlyerProvider");
  // The launch mark is stored during this call, so the first run needs neither a receiver object
  // nor a wait for its answer.
  attribution->StartSdk();

  // The data folder is kept this time, so both the install id and the launch mark must survive the
  // restart.
  Restart();
  Install(config);
  EXPECT_EQ(OutsideSdks::Get<IAttributionSdk>()->GetAppsFlyerId(), id);
  auto& receiver = Create("AppsFlyerProvider").AddComponent<ConversionReceiver>();
  OutsideSdks::Get<IAttributionSdk>()->InitSdk("dev", "app", "AppsFlyerProvider");
  OutsideSdks::Get<IAttributionSdk>()->StartSdk();
  AdvanceSeconds(0.6);
  // An ASSERT, because the next line reads the first message.
  ASSERT_EQ(receiver.messages.size(), 1u);
  EXPECT_THAT(receiver.messages[0], HasSubstr(R"("is_first_launch":false)"));

  // A configured id goes before the one already kept in the device state, which still holds `id`.
  config.attribution.installId = "configured-id";
  Install(config);
  EXPECT_EQ(OutsideSdks::Get<IAttributionSdk>()->GetAppsFlyerId(), "configured-id");
}

// ---- the bridge: audience network and display metrics ----------------------------------------

TEST_F(AdNetworkTest, AudienceNetworkTakesAnEmptyTextArrayAndRefusesOtherArguments) {
  Install(config);
  // An empty String array is built by reflection: the element class first, then an array of length
  // 0 of it.
  engine::NativeObject type =
      engine::NativeClass("java.lang.Class").CallStatic<engine::NativeObject>("forName", "java.lang.String");
  engine::NativeObject array =
      engine::NativeClass("java.lang.reflect.Array").CallStatic<engine::NativeObject>("newInstance", type, 0);
  // The Java runtime's own name for the class String[].
  EXPECT_EQ(array.className(), "[Ljava.lang.String;");
  EXPECT_EQ(array.Get<std::int32_t>("length"), 0);
  engine::NativeClass settings("com.facebook.ads.AdSettings");
  EXPECT_NO_THROW(settings.CallStatic("setDataProcessingOptions", array, 0, 0));
  // Text in place of the array must be refused with an exception, not converted.
  EXPECT_THROW(settings.CallStatic("setDataProcessingOptions", "LDU", 0, 0), engine::NativeException);
  EXPECT_THROW(engine::NativeClass("java.lang.Class").CallStatic<engine::NativeObject>("forName", "x.Y"),
               engine::NativeException);
  // The refused call is in the log too, so an entry shows that a call was made, not that it
  // succeeded.
  EXPECT_THAT(Methods("com.facebook.ads.AdSettings"),
              ElementsAre("call setDataProcessingOptions", "call setDataProcessingOptions"));
}

TEST_F(AdNetworkTest, DisplayMetricsComeFromTheScreenConfiguration) {
  // Width and height in pixels, then the two densities; width and height differ, so swapping them
  // would be noticed.
  config.screen = {1536, 2048, 264, 264};
  Install(config);
  engine::NativeObject activity =
      engine::NativeClass("com.wendlow.engine.Player").GetStatic<engine::NativeObject>("currentActivity");
  engine::NativeObject display =
      activity.Call<engine::NativeObject>("getWindowManager").Call<engine::NativeObject>("getDefaultDisplay");
  engine::NativeObject metrics = engine::NativeClass("android.util.DisplayMetrics").New();
  // A new object starts at zero, which shows that the values below were written by getMetrics into
  // the object passed to it.
  EXPECT_EQ(metrics.Get<std::int32_t>("widthPixels"), 0);
  display.Call("getMetrics", metrics);
  EXPECT_EQ(metrics.Get<std::int32_t>("widthPixels"), 1536);
  EXPECT_EQ(metrics.Get<std::int32_t>("heightPixels"), 2048);
  EXPECT_EQ(metrics.Get<float>("xdpi"), 264);
  EXPECT_EQ(metrics.Get<float>("ydpi"), 264);
}

// ---- configuration ---------------------------------------------------------------------------

TEST(AdNetworkConfig, ShippedDefaultsFillAndBadValuesAreRefused) {
  // Needs no fixture or installed device, since it only loads and checks configuration.
  auto shipped = LoadDeviceConfig(DeviceConfigFilesFor("", engine::Resources::Root(), ""));
  EXPECT_TRUE(shipped.problems.empty()) << ::testing::PrintToString(shipped.problems);
  // Only above zero, so the shipped rate can be tuned without touching this test.
  EXPECT_GT(shipped.config.mediation.fillRate, 0);

  struct Case {
    const char* text;
    const char* problem;
  };
  // Each text has a single mistake: a value out of range, a negative amount, an unknown key, an
  // unknown choice, a fraction where a whole number is needed, or a zero density.
  const Case cases[] = {
      {R"({"mediation": {"fill_rate": 1.5}})", "key 'mediation/fill_rate' must be a number from 0 to 1"},
      {R"({"mediation": {"revenue": {"rewarded": -1}}})",
       "key 'mediation/revenue/rewarded' must be an amount"},
      {R"({"mediation": {"revenue": {"video": 1}}})", "unknown key 'mediation/revenue/video'"},
      {R"({"attribution": {"conversion": "paid"}})", "key 'attribution/conversion' must be"},
      {R"({"screen": {"width_pixels": 10.5}})", "key 'screen/width_pixels' must be a whole number"},
      {R"({"screen": {"xdpi": 0}})", "key 'screen/xdpi' must be a number above 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto load = LoadDeviceConfigTexts({{"layer", c.text}});
    // Exactly one problem: a mistake must be reported once and must not set off others. The ASSERT
    // also guards the index below.
    ASSERT_EQ(load.problems.size(), 1u) << ::testing::PrintToString(load.problems);
    EXPECT_THAT(load.problems[0], HasSubstr(c.problem));
  }
  // Accepted values next to the refused ones: a rate of 0.25 lies within 0 to 1, and a density may
  // be a fraction such as 132.5 although a pixel width may not.
  auto good =
      LoadDeviceConfigTexts({{"layer", R"({"mediation": {"fill_rate": 0.25, "ad_seconds": {"rewarded": 30}},
      "attribution": {"conversion": "none", "install_id": "abc"}, "screen": {"xdpi": 132.5}})"}});
  EXPECT_TRUE(good.problems.empty()) << ::testing::PrintToString(good.problems);
  EXPECT_EQ(good.config.mediation.fillRate, 0.25);
  // The nested key "ad_seconds/rewarded" ends up in the flat field rewardedSeconds.
  EXPECT_EQ(good.config.mediation.rewardedSeconds, 30);
  EXPECT_EQ(good.config.attribution.conversion, "none");
  EXPECT_EQ(good.config.attribution.installId, "abc");
  EXPECT_EQ(good.config.screen.xdpi, 132.5);
}

}  // namespace
}  // namespace device
