// The cross-promotion web views' stand-ins: what they tell the program, when, and who closes them.

#include <gtest/gtest.h>

#include <fstream>

#include "device/device.h"
#include "device/screen/game_pause.h"
#include "device/screen/overlay.h"
#include "engine/app/resources.h"
#include "engine/core/time.h"
#include "engine/native/native_message.h"
#include "engine/native/native_object.h"
#include "engine/native/native_proxy.h"
#include "engine/testing/engine_test.h"
#include "engine/testing/images.h"

namespace device {
namespace {

// Records the messages a communication object receives, with their unscaled time.
class Messages : public engine::NativeMessageReceiver {
 public:
  std::vector<std::pair<std::string, double>> received;
  // Only the names given here are recorded. Each handler keeps the bare pointer m, so the names
  // must live as long as this receiver, as string literals do.
  void Listen(std::initializer_list<const char*> methods) {
    for (const char* m : methods)
      RegisterMessageHandler(
          m, [this, m](const std::string&) { received.emplace_back(m, engine::Time::realtimeAsDouble); });
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& [n, t] : received) out.push_back(n);
    return out;
  }
};

class WebViewStandInTest : public engine::testing::EngineTest {
 protected:
  // Puts the switch back even after a failed assertion, so a test that turned it on does not leave
  // later ads waiting for a player.
  ~WebViewStandInTest() override { UsePlayerAnswers(false); }
  void Install(WebViewSettings settings) {
    DeviceConfig config = LoadDeviceConfig(DeviceConfigFilesFor("", engine::Resources::Root(), "")).config;
    config.webView = settings;
    device::Install(std::move(config));
    interstitials = &Create("core_CrossPromo_Interstitials").AddComponent<Messages>();
    interstitials->Listen({"OnAdShown", "OnAdFailedToShow", "OnAdClicked", "OnAdHidden"});
    banners = &Create("core_CrossPromo_banners").AddComponent<Messages>();
    banners->Listen({"OnBannerShown", "OnBannerFailedToShow", "OnBannerClicked", "OnBannerOverriden",
                     "OnBannerUnloaded"});
    host = (dataDir() / "host.html").string();
    creative = (dataDir() / "creative.png").string();
    std::ofstream(host) << "<html></html>";
    auto png = engine::testing::TinyPng();
    std::ofstream(creative, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  }
  // The path is pasted into the JSON without escaping, so it must contain no quotes or
  // backslashes.
  std::string Content(const std::string& path) { return "{\"$asset_path_0$\":\"" + path + "\"}"; }
  // Counts on 60 frames a second and adds two spare ones, so 3 seconds run 182 frames and an
  // answer due right at the end still arrives.
  void RunSeconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60) + 2; ++i) Frame();
  }

  Messages* interstitials = nullptr;
  Messages* banners = nullptr;
  std::string host, creative;
};

TEST_F(WebViewStandInTest, AnInterstitialIsShownClickedAndClosedAsConfigured) {
  // The click comes at half of closeSeconds, so it is due at 1 second and the closing at 2.
  Install({/*closeSeconds=*/2, /*click=*/true, /*watchToEnd=*/true, /*rewardedSeconds=*/5});
  engine::NativeClass("com.talvex.crosspromotion.WebViewInterstitial")
      .CallStatic("ShowInterstitial", std::string("ad-1"), host, Content(creative));
  Frame(2);
  EXPECT_TRUE(screen::GamePause::isPaused()) << "a full-screen ad pauses the game";
  RunSeconds(2.2);
  // An assertion rather than an expectation, because the lines below index the second and third
  // entries.
  ASSERT_EQ(interstitials->names(), (std::vector<std::string>{"OnAdShown", "OnAdClicked", "OnAdHidden"}));
  // These are clock readings, not times since the show, so the show has to happen within the first
  // few frames of the runtime.
  EXPECT_NEAR(interstitials->received[1].second, 1.0, 0.05);
  EXPECT_NEAR(interstitials->received[2].second, 2.0, 0.05);
  EXPECT_FALSE(screen::GamePause::isPaused());
}

TEST_F(WebViewStandInTest, AShowWithoutItsFilesFails) {
  Install({});
  // Each call breaks one half of the file check: here the creative is missing, below it is the
  // banner's host page.
  engine::NativeClass("com.talvex.crosspromotion.WebViewInterstitial")
      .CallStatic("ShowInterstitial", std::string("ad-1"), host,
                  Content((dataDir() / "missing.png").string()));
  engine::NativeClass("com.talvex.crosspromotion.WebViewBanner")
      .CallStatic("ShowBanner", std::string("b-1"), std::string("/no/such/page.html"), Content(creative));
  Frame(3);
  EXPECT_EQ(interstitials->names(), std::vector<std::string>{"OnAdFailedToShow"});
  EXPECT_EQ(banners->names(), std::vector<std::string>{"OnBannerFailedToShow"});
  // The failure is reported before the ad is opened, so no pause was ever taken.
  EXPECT_FALSE(screen::GamePause::isPaused());
}

TEST_F(WebViewStandInTest, ARewardedAdGrantsItsRewardOnlyWhenWatchedToTheEnd) {
  for (bool watch : {true, false}) {
    SCOPED_TRACE(watch);
    // The creative's length of 3 seconds lies beyond the 1.2 seconds run below, so its own timer
    // never makes the reward due. With watch true, the closing answer at 1 second marks the
    // creative as ended just before it closes the ad.
    Install({/*closeSeconds=*/1, /*click=*/false, watch, /*rewardedSeconds=*/3});
    std::vector<std::string> events;
    auto listener = engine::NativeProxy::Create("com.talvex.crosspromotion.WebViewAdEventListner",
                                                engine::NativeProxy::Delivery::MainThread);
    // The handler holds events by reference, so it must not run once this pass of the loop is
    // over. Argument 0 is the ad id; 1 and 2 are the event and its data, giving entries such as
    // "hidden:true".
    listener->On("OnAdEventReceived", [&](const engine::NativeArgs& args) {
      events.push_back(args.String(1) + ":" + args.String(2));
    });
    engine::NativeClass("com.talvex.crosspromotion.WebViewRewarded")
        .CallStatic("ShowRewarded", std::string("r-1"), host, Content(creative), listener);
    RunSeconds(1.2);
    EXPECT_EQ(events, (std::vector<std::string>{"shown:true", watch ? "hidden:true" : "hidden:false"}));
    Restart();
  }
}

TEST_F(WebViewStandInTest, ABannerShownOverAnotherOverridesItAndUnloadsOnce) {
  Install({});
  engine::NativeClass banner("com.talvex.crosspromotion.WebViewBanner");
  banner.CallStatic("ShowBanner", std::string("b-1"), host, Content(creative));
  Frame(2);
  EXPECT_EQ(screen::Overlay::OpenLayers().size(), 1u);
  banner.CallStatic("ShowBanner", std::string("b-2"), host, Content(creative));
  // Hiding closes the layer but keeps the banner's id, so the first unload still reports b-2. That
  // unload clears the id, and the second one sends nothing.
  banner.CallStatic("HideBanner");
  banner.CallStatic("UnloadBanner");
  banner.CallStatic("UnloadBanner");
  Frame(3);
  EXPECT_EQ(banners->names(), (std::vector<std::string>{"OnBannerShown", "OnBannerOverriden", "OnBannerShown",
                                                        "OnBannerUnloaded"}));
  EXPECT_TRUE(screen::Overlay::OpenLayers().empty());
}

TEST_F(WebViewStandInTest, APlainPlayLeavesTheClosingToThePlayer) {
  Install({/*closeSeconds=*/1, /*click=*/false, true, 5});
  // The switch is read when the ad is shown, so it must be set before the call.
  UsePlayerAnswers(true);
  engine::NativeClass("com.talvex.crosspromotion.WebViewInterstitial")
      .CallStatic("ShowInterstitial", std::string("ad-1"), host, Content(creative));
  // Runs well past closeSeconds, so a closing by the device would show up in the list.
  RunSeconds(3);
  EXPECT_EQ(interstitials->names(), std::vector<std::string>{"OnAdShown"});
  EXPECT_TRUE(screen::GamePause::isPaused());
}

}  // namespace
}  // namespace device
