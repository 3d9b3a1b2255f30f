// The facade between the game and the ad mechanisms: the mechanisms' results republished as the
// SDK's events with their analytics, the show operations' guards and the banner's notice before a
// full-screen ad, and the provider handed to every mechanism once ads start.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "framework/bridges/firebase_crashlytics_service.h"
#include "sdk/ad_mechanisms.h"
#include "sdk/testing/recording_analytics.h"
#include "sdk/testing/zeph_test.h"
#include "sdk/zeph_sdk.h"

namespace Talvex::Zeph {
namespace {

// What the facade told the mechanisms, in order.
std::vector<std::string> told;

// Stands in for the interstitial mechanism: calls go to `told`, while the test sets `ready` and
// raises the inherited events itself. The provider is kept in a field and not logged, so tests can
// compare the pointer without extra entries in `told`.
class FakeInterstitial : public IInterstitialMechanism {
 public:
  bool ready = false;
  IAdsProvider* provider = nullptr;
  void Initialize() override { told.push_back("interstitial.Initialize"); }
  void SetAdsProvider(IAdsProvider* p) override { provider = p; }
  bool IsInterstitialReady(const std::string&) override { return ready; }
  void ShowInterstitial(const std::string& placement) override {
    told.push_back("ShowInterstitial " + placement);
  }
};

class FakeRewarded : public IRewardedMechanism {
 public:
  bool ready = false;
  IAdsProvider* provider = nullptr;
  void Initialize() override { told.push_back("rewarded.Initialize"); }
  void SetAdsProvider(IAdsProvider* p) override { provider = p; }
  bool IsRewardedReady(const std::string&) override { return ready; }
  // Shares the `ready` flag with IsRewardedReady, so a test that sets it turns both answers true.
  bool IsRewardedShowed() override { return ready; }
  void ShowRewarded(const std::string& placement) override { told.push_back("ShowRewarded " + placement); }
};

class FakeBanner : public IBannerMechanism {
 public:
  IAdsProvider* provider = nullptr;
  void SetAdsProvider(IAdsProvider* p) override { provider = p; }
  void ShowBanner() override { told.push_back("ShowBanner"); }
  // The text keeps the flag, so a test can tell a hide asked for by the game ("HideBanner user")
  // from one made with false.
  void HideBanner(bool userAction) override { told.push_back(userAction ? "HideBanner user" : "HideBanner"); }
  void FullscreenAdShowed() override { told.push_back("FullscreenAdShowed"); }
};

// Swaps the global mechanism factories for ones that add the fakes. This has to happen before the
// first ZephSDK::Instance(), because the facade makes its mechanisms when it starts.
class ZephAdEventsTest : public Testing::ZephTest {
 protected:
  // The copy is taken in the initialiser list, before the body overwrites the factories; `told` is
  // global too and would otherwise still hold the previous test's calls.
  ZephAdEventsTest() : saved_(Mechanisms()) {
    told.clear();
    Mechanisms().interstitial = [](engine::GameObject& o) -> IInterstitialMechanism* {
      return &o.AddComponent<FakeInterstitial>();
    };
    Mechanisms().rewarded = [](engine::GameObject& o) -> IRewardedMechanism* {
      return &o.AddComponent<FakeRewarded>();
    };
    Mechanisms().banner = [](engine::GameObject& o) -> IBannerMechanism* {
      return &o.AddComponent<FakeBanner>();
    };
    Mechanisms().testerGui = nullptr;
  }
  // Puts the real factories back, since Mechanisms() is shared state that outlives this fixture.
  ~ZephAdEventsTest() override { Mechanisms() = saved_; }

  // The unchecked casts here and below hold only because the factories above made these exact
  // types. Each call goes through Instance(), so the accessor follows the current facade and needs
  // its mechanisms to exist.
  FakeInterstitial& interstitial() {
    return *static_cast<FakeInterstitial*>(ZephSDK::Instance()->interstitialMechanism());
  }
  FakeRewarded& rewarded() { return *static_cast<FakeRewarded*>(ZephSDK::Instance()->rewardedMechanism()); }
  FakeBanner& banner() { return *static_cast<FakeBanner*>(ZephSDK::Instance()->bannerMechanism()); }

  // Starts the core with the recording analytics service and ads running.
  void StartAds() {
    // Services must be registered before StartCore, which starts what the registry holds at that
    // moment.
    Testing::RegisterRecordingAnalytics(registry());
    Configure({});
    // A failed ASSERT leaves only this helper, not the test that called it, so later failures in
    // the test may stem from here.
    ASSERT_TRUE(StartCore());
    ZephSDK::Instance();
    // The decision comes after Instance(), so the facade is there to hear it; the two frames give
    // it time to start the ads.
    Decide(ConsentType::PrivacyPolicy | ConsentType::Analytics, ConsentStatus::Granted);
    Frame(2);
    ASSERT_TRUE(ZephSDK::InitializationComplete());
  }

  // Usable only after StartAds, which registers the service and starts the core.
  Testing::RecordingAnalytics& analytics() {
    return *Quorvex::Core::GetService<Testing::RecordingAnalytics>();
  }

 private:
  AdMechanismFactories saved_;
};

TEST_F(ZephAdEventsTest, MechanismsAreMadeAtStartAndGetTheProviderWhenAdsStart) {
  Configure({});
  ASSERT_TRUE(StartCore());
  ZephSDK::Instance();
  // The exact list also shows the order, interstitial before rewarded; the banner fake logs
  // nothing at this point.
  EXPECT_EQ(told, (std::vector<std::string>{"interstitial.Initialize", "rewarded.Initialize"}));
  // No consent has been decided yet, so the mechanism exists but has no provider.
  EXPECT_EQ(interstitial().provider, nullptr);
  Decide(ConsentType::Analytics, ConsentStatus::Granted);
  Frame(2);
  IAdsProvider* provider = ZephSDK::Instance()->adsProvider();
  ASSERT_NE(provider, nullptr);
  // Compares addresses: the three mechanisms must share the facade's one provider, not hold their
  // own.
  EXPECT_EQ(interstitial().provider, provider);
  EXPECT_EQ(rewarded().provider, provider);
  EXPECT_EQ(banner().provider, provider);
}

TEST_F(ZephAdEventsTest, ResultsBecomeTheSdksEventsAfterTheirAnalytics) {
  StartAds();
  std::vector<std::string> raised;
  // Each handler notes how many analytics events existed when it ran. That number is what proves
  // the order: "InterstitialDisplay after 1" means that "ad" was logged before the SDK event was
  // raised.
  auto note = [&](const char* name) {
    return [this, &raised, name] {
      raised.push_back(std::string(name) + " after " + std::to_string(analytics().events.size()));
    };
  };
  ZephSDK::InterstitialCloseEvent.Subscribe(note("InterstitialClose"));
  ZephSDK::InterstitialDisplayEvent.Subscribe(note("InterstitialDisplay"));
  ZephSDK::InterstitialClickEvent.Subscribe(note("InterstitialClick"));
  ZephSDK::InterstitialFailEvent.Subscribe(note("InterstitialFail"));
  ZephSDK::VideoCancelEvent.Subscribe(note("VideoCancel"));
  ZephSDK::VideoClickEvent.Subscribe(note("VideoClick"));
  ZephSDK::VideoSuccessEvent.Subscribe(note("VideoSuccess"));
  ZephSDK::VideoDisplayEvent.Subscribe(note("VideoDisplay"));
  ZephSDK::BannerDisplayEvent.Subscribe(note("BannerDisplay"));
  // Drops whatever was logged during start-up, so that the counts below begin at zero.
  analytics().events.clear();

  interstitial().InterstitialDisplayEvent.Raise("Interstitial");  // "ad"
  interstitial().InterstitialClickEvent.Raise();
  interstitial().InterstitialCloseEvent.Raise();
  interstitial().InterstitialFailEvent.Raise();
  // Two events are logged before the SDK event, taking the count from 1 to 3.
  rewarded().VideoDisplayEvent.Raise("RV_Bonus");  // "ad", "ad_video"
  rewarded().VideoClickEvent.Raise();
  rewarded().VideoSuccessEvent.Raise();
  rewarded().VideoCachedSuccessfulEvent.Raise();  // "ad_fill", no SDK event
  // The cached event has already raised the count to 4, so the cancel is noted "after 4"; its own
  // "ad_fill" follows and makes 5.
  rewarded().VideoCanceledEvent.Raise();          // the event, then "ad_fill"
  // The mechanism's BannerShown and the provider's BannerShowEvent both lead to
  // BannerDisplayEvent, hence two "BannerDisplay after 5" entries.
  banner().BannerShown.Raise();
  ZephSDK::Instance()->adsProvider()->BannerShowEvent.Raise();  // banners are not logged

  EXPECT_EQ(raised, (std::vector<std::string>{"InterstitialDisplay after 1", "InterstitialClick after 1",
                                              "InterstitialClose after 1", "InterstitialFail after 1",
                                              "VideoDisplay after 3", "VideoClick after 3",
                                              "VideoSuccess after 3", "VideoCancel after 4",
                                              "BannerDisplay after 5", "BannerDisplay after 5"}));
  EXPECT_EQ(analytics().Names(), (std::vector<std::string>{"ad", "ad", "ad_video", "ad_fill", "ad_fill"}));
}

TEST_F(ZephAdEventsTest, AVideoFailureIsTrackedThenRaised) {
  StartAds();
  int fails = 0;
  // The mechanism's event carries the placement, but the SDK's event passes no argument on, so the
  // handler takes none.
  ZephSDK::VideoFailEvent.Subscribe([&] { ++fails; });
  rewarded().VideoFailEvent.Raise("RV_BusUpgrade");
  EXPECT_EQ(fails, 1);
  ZephSDK::TrackNoRewardedVideo("RV_Bonus");
  // The tracker probes the network before "ad_fail"; without a probe address the device is
  // offline, which is logged and leaves no event.
  AdvanceSeconds(1);
  // Nothing clears the events in this test, so the zero covers both the raised failure and the
  // direct call.
  EXPECT_EQ(analytics().Count("ad_fail"), 0);
  EXPECT_TRUE(log().Contains("No internet connection"));
}

TEST_F(ZephAdEventsTest, ShowOperationsAndTheirGuards) {
  StartAds();
  // Removes the two Initialize entries left by the start.
  told.clear();
  ZephSDK::ShowInterstitial("Interstitial");  // not ready: shown anyway, no banner notice
  interstitial().ready = true;
  // With the interstitial ready, "FullscreenAdShowed" reaches the banner before the show call, so
  // the banner can react before the ad covers the screen.
  ZephSDK::ShowInterstitial("Interstitial");
  rewarded().ready = true;
  ZephSDK::ShowRewarded("RV_Bonus");
  ZephSDK::ShowBanner();
  ZephSDK::HideBanner();
  EXPECT_TRUE(ZephSDK::IsInterstitialReady("Interstitial"));
  EXPECT_TRUE(ZephSDK::IsRewardedReady("RV_Bonus"));
  EXPECT_TRUE(ZephSDK::IsRewardedShowed());
  EXPECT_EQ(told, (std::vector<std::string>{"ShowInterstitial Interstitial", "FullscreenAdShowed",
                                            "ShowInterstitial Interstitial", "FullscreenAdShowed",
                                            "ShowRewarded RV_Bonus", "ShowBanner", "HideBanner user"}));

  told.clear();
  // Both ready flags are still true, so the missing interstitial below comes from the disabling
  // and not from readiness.
  ZephSDK::DisableAds(false);  // interstitials and banners off, rewarded videos still on
  ZephSDK::ShowInterstitial("Interstitial");
  ZephSDK::ShowBanner();
  ZephSDK::HideBanner();
  ZephSDK::StartCachingInterstitial();
  ZephSDK::ShowRewarded("RV_Bonus");
  // The rewarded video still sends its notice to the banner mechanism, even though banners are
  // off.
  EXPECT_EQ(told, (std::vector<std::string>{"FullscreenAdShowed", "ShowRewarded RV_Bonus"}));
}

TEST_F(ZephAdEventsTest, ManualCachingReachesALiveProviderOnly) {
  StartAds();
  // IAdsProvider gives no access to the game object, so a cross-cast to Behaviour finds it; this
  // works because the provider is also a component.
  auto* provider = dynamic_cast<engine::Behaviour*>(ZephSDK::Instance()->adsProvider());
  ASSERT_NE(provider, nullptr);
  ZephSDK::StartCachingInterstitial();  // automatic caching: the provider keeps its unit loaded itself
  engine::Destroy(&provider->gameObject());
  Frame();
  // After the object is destroyed the facade must answer null, not keep a pointer to the dead
  // provider.
  EXPECT_EQ(ZephSDK::Instance()->adsProvider(), nullptr);
  // There is no expectation after this call: the test passes if it returns without touching the
  // destroyed provider.
  ZephSDK::StartCachingInterstitial();  // no provider left to ask: nothing happens
}

// The crash-report service, recording what the facade forwards.
class RecordingCrashlytics : public Quorvex::CoreService,
                             public Quorvex::Firebase::IFirebaseCrashlyticsService {
 public:
  static constexpr const char* kTypeName = "Talvex.Zeph.Testing.RecordingCrashlytics";
  std::vector<std::string> calls;
  // Each overload writes its own type name first, so the recorded text shows which one the facade
  // chose and not just the value.
  void SetCustomKey(const std::string& k, const std::string& v) override {
    calls.push_back("text " + k + "=" + v);
  }
  void SetCustomKey(const std::string& k, bool v) override {
    calls.push_back("bool " + k + "=" + (v ? "true" : "false"));
  }
  void SetCustomKey(const std::string& k, int v) override {
    calls.push_back("int " + k + "=" + std::to_string(v));
  }
  void SetCustomKey(const std::string& k, float v) override {
    // std::to_string prints six decimals, which is why 0.5f is expected as "0.500000".
    calls.push_back("float " + k + "=" + std::to_string(v));
  }
  void LogMessage(const std::string& m) override { calls.push_back("log " + m); }
  void SetUserId(const std::string& id) override { calls.push_back("user " + id); }
  void LogException(const std::exception& ex) override {
    calls.push_back(std::string("exception ") + ex.what());
  }
  void SetCrashlyticsCollectionEnabled(bool on) override {
    calls.push_back(on ? "collect on" : "collect off");
  }

 protected:
  void InitializeService() override {}
};

TEST_F(ZephAdEventsTest, CrashReportCallsAreForwardedUnchanged) {
  // The fixture registers no crash-report contract, so the test adds the interface as well as the
  // class, both before StartCore.
  registry().RegisterInterface<Quorvex::Firebase::IFirebaseCrashlyticsService>(
      Quorvex::Firebase::IFirebaseCrashlyticsService::kTypeName);
  registry().RegisterClass<RecordingCrashlytics, Quorvex::Firebase::IFirebaseCrashlyticsService>(
      RecordingCrashlytics::kTypeName);
  // The test itself neither decides a consent nor waits a frame, so these calls must be forwarded
  // with just the core started.
  ASSERT_TRUE(StartCore());
  ZephSDK::CrashlyticsSetCustomKey("level", std::string("3"));
  // In C++ a literal converts to bool more readily than to std::string, so this line guards
  // against the key arriving as "bool name=true".
  ZephSDK::CrashlyticsSetCustomKey("name", "bus");
  ZephSDK::CrashlyticsSetCustomKey("count", 7);
  ZephSDK::CrashlyticsSetCustomKey("ratio", 0.5f);
  ZephSDK::CrashlyticsSetCustomKey("paid", true);
  ZephSDK::CrashlyticsLogMessage("hello");
  ZephSDK::CrashlyticsSetUserId("u1");
  ZephSDK::CrashlyticsLogException(std::runtime_error("boom"));
  ZephSDK::SetCrashlyticsCollectionEnabled(false);
  // One list for all the calls checks their order together with their values.
  EXPECT_EQ(
      Quorvex::Core::GetService<RecordingCrashlytics>()->calls,
      (std::vector<std::string>{"text level=3", "text name=bus", "int count=7", "float ratio=0.500000",
                                "bool paid=true", "log hello", "user u1", "exception boom", "collect off"}));
}

}  // namespace
}  // namespace Talvex::Zeph
