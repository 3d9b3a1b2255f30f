/*
 * Runs the tracker against a recording analytics service and a local HTTP server, then reads back
 * the events, requests and warnings it left. Failure tests advance some frames after the call,
 * because the event waits for the end of the frame and for a network answer. The tablet arithmetic
 * is tested on plain metrics, while the native read goes through fake Java classes chained as on a
 * device.
 */
#include "sdk/analytics/analytics_tracker.h"

#include <gtest/gtest.h>

#include "crosspromo/nimbo/nimbo_config_node.h"
#include "engine/core/game_object.h"
#include "engine/native/native_instance.h"
#include "engine/testing/fake_native.h"
#include "engine/testing/local_http_server.h"
#include "framework/testing/service_test_fixture.h"
#include "sdk/testing/recording_analytics.h"

namespace Talvex::Zeph {
namespace {

using Testing::RecordingAnalytics;

class AnalyticsTrackerTest : public Quorvex::Testing::ServiceTest {
 protected:
  AnalyticsTrackerTest() {
    Testing::RegisterRecordingAnalytics(registry);
    EXPECT_TRUE(Start());
    tracker = &Create("AnalyticsTracker").AddComponent<AnalyticsTracker>();
  }
  ~AnalyticsTrackerTest() override {
    // The probe override is static and would outlive the test, leaving a later one to probe a
    // server that is already gone.
    AnalyticsTracker::SetReachabilityProbeUrl(std::nullopt);
    Quorvex::CrossPromo::Nimbo::OverrideServiceUrl(std::nullopt);
  }
  RecordingAnalytics& analytics() { return *Quorvex::Core::GetService<RecordingAnalytics>(); }
  AnalyticsTracker* tracker = nullptr;
};

TEST_F(AnalyticsTrackerTest, DisplaysAndFillsAreLoggedByTypeAndBannersNever) {
  // The vectors hold the expected event names in order; an empty one means that the call must log
  // nothing.
  struct Case {
    AdType type;
    std::vector<std::string> display;
    std::vector<std::string> fill;
  };
  const Case cases[] = {
      {AdType::interstitial, {"ad"}, {"ad_fill"}},
      {AdType::rewarded, {"ad", "ad_video"}, {"ad_fill"}},
      {AdType::banner, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(AdTypeName(c.type));
    analytics().events.clear();
    tracker->TrackDisplay(c.type, "RV_Bonus");
    EXPECT_EQ(analytics().Names(), c.display);
    if (!c.display.empty()) {
      EXPECT_EQ(analytics().events[0].Text("ad_type"), AdTypeName(c.type));
      EXPECT_EQ(analytics().events[0].Text("ad_location"), "RV_Bonus");
    }
    if (c.display.size() == 2) {
      EXPECT_EQ(analytics().events[1].Text("ad_location"), "RV_Bonus");
      // The "ad_video" event carries only the placement, so asking it for the ad type gives the
      // recorder's "<missing>".
      EXPECT_EQ(analytics().events[1].Text("ad_type"), "<missing>");
    }
    // Names() would still list the display events here, so they are dropped before the fill is
    // compared.
    analytics().events.clear();
    tracker->TrackFill(c.type);
    EXPECT_EQ(analytics().Names(), c.fill);
    if (!c.fill.empty()) {
      EXPECT_EQ(analytics().events[0].Text("ad_type"), AdTypeName(c.type));
    }
  }
}

TEST_F(AnalyticsTrackerTest, AdFailIsLoggedOnlyWhenTheProbeReachesItsPage) {
  engine::testing::LocalHttpServer server;
  server.Serve("/ping", "pong", "text/plain");
  // This page completes the request with an error status, which is a different path from the
  // refused connection in the next case.
  server.Serve("/down", "", "text/plain", 503);
  struct Case {
    const char* name;
    std::string url;
    bool online;
  };
  const Case cases[] = {
      {"the ping page answers", server.Url("/ping"), true},
      {"the server answers with an error", server.Url("/down"), false},
      {"nothing listens there", "http://127.0.0.1:1/ping", false},
      {"no probe address", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The last case passes an engaged empty string, which is used as it stands and does not fall
    // back to the cross-promotion server.
    AnalyticsTracker::SetReachabilityProbeUrl(c.url);
    analytics().events.clear();
    log().Clear();
    tracker->TrackAdFail(AdType::rewarded, "RV_TicketUpgrade");
    EXPECT_TRUE(analytics().events.empty());  // not before the end of the frame
    // The frames let the routine pass its end-of-frame wait and then notice that the request is
    // done; with too few, the online case would find no event.
    Frame(4);
    if (c.online) {
      ASSERT_EQ(analytics().Names(), std::vector<std::string>{"ad_fail"});
      EXPECT_EQ(analytics().events[0].Text("ad_type"), "rewarded");
      EXPECT_EQ(analytics().events[0].Text("ad_location"), "RV_TicketUpgrade");
      EXPECT_FALSE(log().Contains("No internet connection"));
    } else {
      EXPECT_TRUE(analytics().events.empty());
      EXPECT_EQ(log().Count("No internet connection"), 1);
    }
  }
  // Only the first case fetches this page: the second asks for "/down" and the other two never
  // reach this server.
  EXPECT_EQ(server.Requests("/ping"), 1);
}

TEST_F(AnalyticsTrackerTest, TheProbeDefaultsToTheCrossPromotionServersPingPage) {
  engine::testing::LocalHttpServer server;
  server.Serve("/ping", "pong", "text/plain");
  Quorvex::CrossPromo::Nimbo::OverrideServiceUrl(server.Url("/"));
  // The base already ends in a slash, so the result must hold a single one before "ping".
  EXPECT_EQ(AnalyticsTracker::ReachabilityProbeUrl(), server.Url("/ping"));
  tracker->TrackAdFail(AdType::rewarded, "RV_Bonus");
  Frame(4);
  EXPECT_EQ(analytics().Names(), std::vector<std::string>{"ad_fail"});
  EXPECT_EQ(server.Requests("/ping"), 1);

  // No server to talk to (--promo-url none): offline.
  Quorvex::CrossPromo::Nimbo::OverrideServiceUrl("");
  EXPECT_EQ(AnalyticsTracker::ReachabilityProbeUrl(), "");
  tracker->TrackAdFail(AdType::rewarded, "RV_Bonus");
  Frame(4);
  // Still 1 from the first half of the test: the events are not cleared in between, so a second
  // "ad_fail" would make it 2.
  EXPECT_EQ(analytics().Count("ad_fail"), 1);
  EXPECT_TRUE(log().Contains("No internet connection"));
}

TEST_F(AnalyticsTrackerTest, BannerFailuresSendNoProbe) {
  engine::testing::LocalHttpServer server;
  server.Serve("/ping", "pong", "text/plain");
  AnalyticsTracker::SetReachabilityProbeUrl(server.Url("/ping"));
  tracker->TrackAdFail(AdType::banner, "");
  Frame(4);
  // The page is served and would answer, so zero requests show that the tracker returned before it
  // started a probe.
  EXPECT_EQ(server.Requests("/ping"), 0);
  EXPECT_TRUE(analytics().events.empty());
}

// IsTablet is static and gets its metrics as an argument, so this test needs neither the services
// nor a tracker.
TEST(AnalyticsTrackerTablet, AScreenOfSevenInchesOrMoreIsATablet) {
  struct Case {
    const char* name;
    std::optional<ScreenMetrics> metrics;
    bool tablet;
  };
  // At 100 dpi, 420 x 560 pixels are 4.2 by 5.6 inches, and 17.64 + 31.36 = 49 gives exactly 7,
  // which pins the >= in the comparison. One pixel less in width gives about 6.99. The uneven row
  // is 2.25 by about 4.34 inches, a diagonal of about 4.89.
  const Case cases[] = {
      {"a 6.4 inch phone", ScreenMetrics{1080, 2340, 400, 400}, false},
      {"a 9.7 inch tablet", ScreenMetrics{1536, 2048, 264, 264}, true},
      {"exactly 7 inches", ScreenMetrics{420, 560, 100, 100}, true},
      {"just under 7 inches", ScreenMetrics{419, 560, 100, 100}, false},
      {"uneven densities", ScreenMetrics{720, 1280, 320, 294.97f}, false},
      {"no metrics", std::nullopt, false},
      {"zero density", ScreenMetrics{1536, 2048, 0, 264}, false},
      {"zero size", ScreenMetrics{0, 0, 264, 264}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AnalyticsTracker::IsTablet(c.metrics), c.tablet);
  }
}

// The activity, window manager, display and metrics classes as a phone with these metrics has them.
void FakeDisplay(int width, int height, float xdpi, float ydpi) {
  // Built from the inside out, since each fake must exist before the one that returns it. The
  // record that the constructor hands out already holds the values, so the fake getMetrics has
  // nothing to fill in.
  auto metrics = engine::MakeNativeRecord(
      "android.util.DisplayMetrics",
      {{"widthPixels", width}, {"heightPixels", height}, {"xdpi", xdpi}, {"ydpi", ydpi}});
  auto metricsClass = engine::testing::FakeNativeClass::Register("android.util.DisplayMetrics");
  metricsClass->Answer("<init>", engine::NativeValue(metrics));
  // The display, window manager and activity are reached only as results of other calls, so they
  // are not registered; the player and the metrics class are looked up by name and have to be.
  auto display = std::make_shared<engine::testing::FakeNativeClass>("android.view.Display");
  display->Answer("getMetrics");
  auto windowManager = std::make_shared<engine::testing::FakeNativeClass>("android.view.WindowManager");
  windowManager->Answer("getDefaultDisplay", engine::NativeValue(display));
  auto activity = std::make_shared<engine::testing::FakeNativeClass>("android.app.Activity");
  activity->Answer("getWindowManager", engine::NativeValue(windowManager));
  auto player = engine::testing::FakeNativeClass::Register("com.wendlow.engine.Player");
  player->AddConstant("currentActivity", engine::NativeValue(activity));
}

TEST_F(AnalyticsTrackerTest, NoTabletIsLoggedOncePerInstallFromTheDisplayMetrics) {
  // About 5.82 by 7.76 inches, a diagonal of about 9.7: a tablet, so no event is expected.
  FakeDisplay(1536, 2048, 264, 264);
  tracker->TrackNoTablet();
  EXPECT_EQ(analytics().Count("no_tablet"), 0);

  FakeDisplay(1080, 2340, 400, 400);
  tracker->TrackNoTablet();
  tracker->TrackNoTablet();
  // Both calls pass the tablet check and reach LogEventOnce, but only the first leaves an event.
  EXPECT_EQ(analytics().Count("no_tablet"), 1);
}

TEST_F(AnalyticsTrackerTest, MetricsThatCannotBeReadCountAsNotATablet) {
  // No activity class at all on this device.
  tracker->TrackNoTablet();
  // Without the fakes the read gives no metrics, and that takes the same path as a small screen.
  EXPECT_EQ(analytics().Count("no_tablet"), 1);
}

}  // namespace
}  // namespace Talvex::Zeph
