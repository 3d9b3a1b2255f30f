/*
 * Tests the ad service against a fake native plugin that records its calls and answers state
 * queries from a map of flags. Tests set flags, call the service or send messages to the receiver
 * object, move time forward, then compare plugin calls and recorded provider events. The fixture
 * registers the fake class before a service is initialised, because Initialize looks it up by
 * name.
 */
#include "sdk/mediation/huawei_ads_service.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/time.h"
#include "engine/native/native_bridge.h"
#include "engine/native/native_message.h"
#include "engine/testing/fake_native.h"
#include "framework/testing/service_test_fixture.h"
#include "sdk/testing/ads_provider_recorder.h"

namespace Talvex::Zeph {
namespace {

using engine::testing::FakeNativeClass;
using Testing::AdsProviderRecorder;

constexpr const char* kReceiver = "HuaweiAdsReceiver";

// Builds the fake plugin, the service and the event recorder but does not call Initialize, so each
// test chooses the autoload setting and can change the set-up first.
class HuaweiAdsServiceTest : public Quorvex::Testing::ServiceTest {
 protected:
  HuaweiAdsServiceTest() {
    EXPECT_TRUE(Start());
    plugin = std::make_shared<FakeNativeClass>("com.talvex.plugins.huawei.ads.HuaweiAdsPlugin");
    for (const char* m : {"initialize", "setTestMode", "setConsent", "loadInterstitial", "showInterstitial",
                          "loadRewardedVideo", "showRewardedVideo", "showBanner", "loadBanner", "hideBanner"})
      plugin->Answer(m);
    // The flag is looked up at each query, so a test can change the plugin's state midway. A name
    // not yet in the map is inserted as false: by default nothing is loaded, loading or shown.
    for (const char* q : {"isInterstitialLoaded", "isInterstitialLoading", "isRewardedVideoLoaded",
                          "isRewardedVideoShown", "isBannerLoaded"})
      plugin->Answer(q, [this, q](const engine::NativeArgs&) { return engine::NativeValue(flags[q]); });
    // Two fakes are involved: this one stands for the class and serves getInstance and the
    // constant, while the instance it returns, `plugin`, records the calls the tests count.
    auto cls = FakeNativeClass::Register(HuaweiAdsService::kPluginClass);
    cls->Answer("getInstance", engine::NativeValue(plugin));
    cls->AddConstant("ENGINE_GAME_OBJECT", kReceiver);
    service = std::make_unique<HuaweiAdsService>();
    service->localParameter = [this](const std::string& key) { return local[key]; };
    recorder = std::make_unique<AdsProviderRecorder>(*service);
  }
  // The plugin's calls of one method, with their arguments as text.
  std::vector<std::string> Calls(const std::string& method) {
    // Arguments are joined with commas, so the three ids of "initialize" become
    // "hw-inter,hw-video,hw-banner". Only strings and booleans are written out.
    std::vector<std::string> out;
    for (const auto& call : plugin->calls(method)) {
      std::string text;
      for (const auto& a : call.args) {
        if (!text.empty()) text += ",";
        if (auto* s = a.AsString()) text += *s;
        if (auto* b = a.AsBool()) text += *b ? "true" : "false";
      }
      out.push_back(text);
    }
    return out;
  }

  std::map<std::string, bool> flags;
  // The capital in "True" matters: the plugin receives true only if the service lower-cases the
  // text before comparing.
  std::map<std::string, std::string> local{{"HUAWEI_ADS_INTERSTITIAL_ID", "hw-inter"},
                                           {"HUAWEI_ADS_VIDEO_ID", "hw-video"},
                                           {"HUAWEI_ADS_BANNER_ID", "hw-banner"},
                                           {"HUAWEI_ADS_TEST_MODE", "True"}};
  std::shared_ptr<FakeNativeClass> plugin;
  std::unique_ptr<HuaweiAdsService> service;
  std::unique_ptr<AdsProviderRecorder> recorder;
};

TEST(HuaweiAdsServiceDelay, DoublesUpToTheLargestFiniteFloat) {
  EXPECT_EQ(HuaweiAdsService::NextLoadDelay(0.5f), 1.0f);
  float delay = HuaweiAdsService::STARTING_VIDEO_LOAD_DELAY;
  // 0.5 is 2^-1, so 128 doublings reach 2^127 and the other 872 rounds must leave it there.
  // Doubling a power of two is exact, which allows the equality check below.
  for (int i = 0; i < 1000; ++i) delay = HuaweiAdsService::NextLoadDelay(delay);
  EXPECT_TRUE(std::isfinite(delay));
  EXPECT_EQ(delay, std::ldexp(1.0f, 127));
  EXPECT_EQ(HuaweiAdsService::NextLoadDelay(delay), delay);
}

TEST_F(HuaweiAdsServiceTest, InitializeHandsThePluginItsIdsTestModeAndConsentThenLoadsAfterTheDelay) {
  for (bool autoLoad : {true, false}) {
    SCOPED_TRACE(autoLoad);
    plugin->calls().clear();
    // A new service starts with the 0.5 s delays again, and it needs its parameter source set
    // anew.
    service = std::make_unique<HuaweiAdsService>();
    service->localParameter = [this](const std::string& key) { return local[key]; };
    service->SetConsent(true);
    // Counts are taken as a base and compared by difference, so loads from the earlier round do
    // not matter.
    const int interstitialLoads = plugin->Count("loadInterstitial");
    const int videoLoads = plugin->Count("loadRewardedVideo");
    service->Initialize(autoLoad);
    EXPECT_EQ(Calls("initialize").back(), "hw-inter,hw-video,hw-banner");
    EXPECT_EQ(Calls("setTestMode").back(), "true");
    EXPECT_EQ(Calls("setConsent").back(), "true");
    EXPECT_EQ(service->receiverObjectName, kReceiver);
    // Just short of the 0.5 s starting delay, so no load may have been requested; the next 0.1 s
    // brings the total to 0.55 s and passes it.
    AdvanceSeconds(0.45);
    EXPECT_EQ(plugin->Count("loadRewardedVideo"), videoLoads);
    AdvanceSeconds(0.1);
    EXPECT_EQ(plugin->Count("loadRewardedVideo"), videoLoads + 1);
    // Both waits start with the same delay, so an interstitial load, if autoloading is on, is due
    // by now as well.
    EXPECT_EQ(plugin->Count("loadInterstitial"), interstitialLoads + (autoLoad ? 1 : 0));
  }
  EXPECT_TRUE(log().Contains("HuaweiAdsService::Initialize"));
}

TEST_F(HuaweiAdsServiceTest, PluginMessagesBecomeProviderEvents) {
  service->Initialize(true);
  struct Case {
    const char* message;
    // The exact events the message must raise; an empty list means that it must raise none.
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"OnInterstitialLoadSucceeded", {"InterstitialCachedSuccessfulEvent"}},
      {"OnInterstitialOpened", {"InterstitialDisplayEvent(hw-inter)"}},
      {"OnInterstitialClicked", {"InterstitialClickedEvent"}},
      {"OnInterstitialClosed", {"EndOfAdEvent"}},
      {"OnInterstitialFailed", {"AdFailEvent"}},
      {"OnVideoLoadSucceeded", {"VideoCachedSuccessfulEvent"}},
      {"OnVideoOpened", {"VideoDisplayEvent(hw-video)"}},
      {"OnVideoClicked", {"VideoClickEvent"}},
      {"OnVideoRewarded", {"VideoSuccessEvent"}},
      {"OnVideoCancelled", {"VideoCaneceledEvent"}},
      {"OnVideoClosed", {}},
      {"OnVideoFinished", {}},
      {"OnVideoFailed", {"VideoFailEvent(hw-video)"}},
      {"OnBannerLoadFailed", {}},
      {"OnBannerOpened", {"BannerShowEvent"}},
      {"OnBannerClicked", {"ClickOnBannerEvent(hw-banner)"}},
      {"OnBannerClosed", {"BannerHideEvent"}},
      {"OnBannerFailed", {"BannerIsNotShownEvent"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Clearing in each round keeps the events of earlier messages out of the comparison.
    recorder->Clear();
    engine::SendMessage(kReceiver, c.message, "ignored");
    Frame();
    EXPECT_EQ(recorder->events(), c.events);
  }
  // A loaded banner is shown.
  flags["isBannerLoaded"] = true;
  // The flag has to be true beforehand: the handler goes through ShowBanner, which would otherwise
  // request another load instead of showing.
  engine::SendMessage(kReceiver, "OnBannerLoadSucceeded", "");
  Frame();
  EXPECT_EQ(plugin->Count("showBanner"), 1);
}

TEST_F(HuaweiAdsServiceTest, FailedLoadsDoubleTheDelayAndASuccessResetsIt) {
  service->Initialize(true);
  // Lets the first 0.5 s waits run out, so their loads are already in the counts taken next.
  AdvanceSeconds(0.6);
  const int loads = plugin->Count("loadRewardedVideo");
  // The delay goes from 0.5 to 1 and then to 2. Both failures come at the same moment, so a 1 s
  // and a 2 s wait run side by side.
  service->OnVideoLoadFailed("");
  service->OnVideoLoadFailed("");  // a second failure: 2 s
  EXPECT_EQ(service->videoLoadDelay, 2.0f);
  AdvanceSeconds(0.9);
  EXPECT_EQ(plugin->Count("loadRewardedVideo"), loads);
  // 1.1 s have now passed: the 1 s wait has ended and the 2 s one has not, hence exactly one more
  // load.
  AdvanceSeconds(0.2);  // the first failure's wait was 1 s
  EXPECT_EQ(plugin->Count("loadRewardedVideo"), loads + 1);
  service->OnVideoLoadSucceeded("");
  EXPECT_EQ(service->videoLoadDelay, HuaweiAdsService::STARTING_VIDEO_LOAD_DELAY);

  // An interstitial that failed loads again after its delay; one already loaded is not loaded again.
  const int interstitialLoads = plugin->Count("loadInterstitial");
  service->OnInterstitialLoadFailed("");
  EXPECT_EQ(service->interstitialLoadDelay, 1.0f);
  AdvanceSeconds(1.1);
  EXPECT_EQ(plugin->Count("loadInterstitial"), interstitialLoads + 1);
  // With the flag set, the failure still doubles the delay to 2 s but starts no wait. Advancing 3
  // s would have revealed one.
  flags["isInterstitialLoaded"] = true;
  service->OnInterstitialLoadFailed("");
  AdvanceSeconds(3);
  EXPECT_EQ(plugin->Count("loadInterstitial"), interstitialLoads + 1);
}

TEST_F(HuaweiAdsServiceTest, ShowingWhatIsNotLoaded) {
  // With autoloading off, the interstitial loads counted below can come only from
  // ShowAdWithLocation.
  service->Initialize(false);
  recorder->Clear();
  service->ShowVideo("RV_Bonus");
  EXPECT_EQ(recorder->events(), std::vector<std::string>{"VideoFailEvent(hw-video)"});  // at once
  EXPECT_EQ(plugin->Count("showRewardedVideo"), 0);

  const int loads = plugin->Count("loadInterstitial");
  service->ShowAdWithLocation("Interstitial");
  EXPECT_EQ(plugin->Count("loadInterstitial"), loads + 1);
  // A load under way must not be requested a second time, so the count stays the same.
  flags["isInterstitialLoading"] = true;
  service->ShowAdWithLocation("Interstitial");
  EXPECT_EQ(plugin->Count("loadInterstitial"), loads + 1);
  // The loading flag is still true; the ad is shown all the same because the loaded state is asked
  // first.
  flags["isInterstitialLoaded"] = true;
  service->ShowAdWithLocation("Interstitial");
  EXPECT_EQ(plugin->Count("showInterstitial"), 1);
  EXPECT_TRUE(service->IsInterstitialReady("Interstitial"));

  // isBannerLoaded was never set, so showing turns into a load request.
  service->ShowBanner();
  EXPECT_EQ(plugin->Count("loadBanner"), 1);
  service->HideBanner();
  EXPECT_EQ(plugin->Count("hideBanner"), 1);
  EXPECT_TRUE(log().Contains("HuaweiAdsService::ShowVideo"));
}

TEST_F(HuaweiAdsServiceTest, WithoutThePluginTheServiceStaysInert) {
  engine::NativeBridge::Current().UnregisterClass(HuaweiAdsService::kPluginClass);
  service->Initialize(true);
  EXPECT_FALSE(service->IsInterstitialReady("Interstitial"));
  EXPECT_FALSE(service->IsVideoAvailable("RV_Bonus"));
  service->ShowVideo("RV_Bonus");
  // The ids are read only after the plugin has been obtained, so the event carries an empty one
  // here.
  EXPECT_EQ(recorder->events(), std::vector<std::string>{"VideoFailEvent()"});
  // The trailing separator tells the warning with the exception text from the plain trace line,
  // which Initialize writes in either case.
  EXPECT_TRUE(log().Contains("HuaweiAdsService::Initialize :: "));
}

TEST_F(HuaweiAdsServiceTest, MessagesAfterTheServiceIsGoneAreDropped) {
  service->Initialize(true);
  // The receiver object outlives the service. The destructor detaches from it, so the message
  // below finds no service, and the load waits started by Initialize must not call into the
  // destroyed one.
  service.reset();
  recorder.reset();
  engine::SendMessage(kReceiver, "OnVideoRewarded", "");
  Frame(60);  // pending load waits end quietly too
  // There is nothing left to compare: the test passes if nothing crashed on the way here.
  SUCCEED();
}

}  // namespace
}  // namespace Talvex::Zeph
