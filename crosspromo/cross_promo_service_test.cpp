/*
 * Drives the cross-promotion service from start-up to platform events, with a fake waterfall
 * source, a test HTTP server and recorded platform calls in place of the real ones. A typical test
 * starts the service, delivers waterfall entries, runs frames until an ad is ready, takes it with
 * GetAd and shows it. It then plays the platform's part by sending events back under the ad's
 * identifier, and checks subscriptions, logs, server requests and the controllers' maps. Work
 * finishes only while frames run, so checks on requests and downloads come after FramesUntil or
 * Frame.
 */
#include "crosspromo/cross_promo_service.h"

#include <gtest/gtest.h>

#include "crosspromo/click_targets.h"
#include "crosspromo/controllers.h"
#include "crosspromo/testing/cross_promo_test_fixture.h"
#include "engine/app/application.h"
#include "engine/graphics/texture.h"
#include "engine/native/native_message.h"
#include "engine/native/native_proxy.h"
#include "engine/video/video_player.h"
#include "framework/core/core.h"

namespace Quorvex::CrossPromo {
namespace {

using Testing::CrossPromoTest;
using Testing::FakeWaterfallSource;

// Adds two helpers to the shared fixture: one brings a unit to the point where GetAd can succeed,
// the other turns opened addresses into data a test can compare.
class CrossPromoServiceTest : public CrossPromoTest {
 protected:
  // Delivers entries a, b (and c) to a unit and waits until the first is ready.
  void Waterfall(AdUnit unit, std::vector<WaterfallEntry> entries) {
    FakeWaterfallSource::Deliver(unit, entries);
    // A failed ASSERT_TRUE returns from this helper only; the test that called it runs on.
    ASSERT_TRUE(FramesUntil([&] { return service().IsAdAvailable(unit); }));
  }
  std::vector<std::string> opened;
  // From this call on, addresses land in `opened` in the order they are opened, so a test can
  // check both which address was used and that it was opened once.
  void CaptureOpened() {
    engine::Application::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
  }
};

// An initialized service without waterfalls is a valid state: lookups answer false or null instead
// of failing, and the controllers already exist.
TEST_F(CrossPromoServiceTest, BeforeAnyWaterfallNothingIsAvailable) {
  ASSERT_TRUE(Start());
  EXPECT_TRUE(service().IsInitialized());
  for (AdUnit unit : {AdUnit::EmbeddedSquare, AdUnit::Banner, AdUnit::Interstitial, AdUnit::Rewarded}) {
    SCOPED_TRACE(ToString(unit));
    EXPECT_FALSE(service().IsAdAvailable(unit));
    EXPECT_EQ(service().GetAd(unit), nullptr);
    EXPECT_FALSE(service().GetAdUnitController(unit)->IsAvailable());
  }
  EXPECT_FALSE(service().IsAdAvailable<Interstitial>(""));
  // The cast makes a value outside the four units listed above; the lookup has to throw for it,
  // not hand back some controller.
  EXPECT_THROW(service().GetAdUnitController(static_cast<AdUnit>(4)), ArgumentOutOfRangeException);
}

// WebViewAd is the base class of Interstitial, so asking for it compiles, but no ad unit belongs
// to it and the mistake shows only at run time.
TEST_F(CrossPromoServiceTest, AnAdClassThatIsNoUnitIsAnArgumentError) {
  ASSERT_TRUE(Start());
  try {
    service().GetAd<WebViewAd>();
    // Without this line the test would pass when GetAd returns normally, since the checks stand in
    // the catch block.
    FAIL() << "no error";
  } catch (const ArgumentException& e) {
    EXPECT_NE(std::string(e.what()).find("Unsupported ad type: "), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("WebViewAd"), std::string::npos) << e.what();
  }
}

// Three ways to have no usable source: none named, a type that exists but is something else, and a
// type that does not exist. The last two end in the same error text.
TEST_F(CrossPromoServiceTest, AMissingOrWrongWaterfallSourceLeavesTheServiceDown) {
  struct Case {
    std::string node;
    std::string error;
  };
  for (const Case& c :
       {Case{R"({})", "The waterfall source is not set!"},
        Case{R"({"waterfallsSource":"Quorvex.CrossPromo.DefaultClickTarget"})",
             "not assignable to IWaterfallsSource!"},
        Case{R"({"waterfallsSource":"No.Such.Type"})", "not assignable to IWaterfallsSource!"}}) {
    SCOPED_TRACE(c.node);
    // Messages of the previous case would otherwise satisfy the checks of this one.
    logs.Clear();
    Start(c.node);
    EXPECT_FALSE(service().IsInitialized());
    EXPECT_TRUE(logs.Contains("Could not initialize Cross Promo service. ")) << c.error;
    EXPECT_TRUE(logs.Contains(c.error));
    EXPECT_FALSE(service().IsAdAvailable(AdUnit::Banner));
    // Takes the core down within the loop, so that the next case starts from nothing with its own
    // configuration.
    Core::Deinitialize(true, {});
  }
}

TEST_F(CrossPromoServiceTest, TargetsAreSortedByPriorityHighestFirst) {
  ASSERT_TRUE(Start());
  std::vector<int> clicks, impressions;
  for (auto& t : service().clickTargets()) clicks.push_back(t->Priority());
  for (auto& t : service().impressionTargets()) impressions.push_back(t->Priority());
  // Comparing whole vectors pins the number of targets as well as their order, so registering
  // another target changes these expectations.
  EXPECT_EQ(clicks, (std::vector<int>{80, -1000}));
  EXPECT_EQ(impressions, (std::vector<int>{0, -10}));
}

// Follows one interstitial through its whole life: delivered, shown by the platform, counted as an
// impression, replaced in the queue by the next entry, hidden and forgotten.
TEST_F(CrossPromoServiceTest, AnInterstitialIsShownWithItsFilesAndItsEventsComeBackByName) {
  ASSERT_TRUE(Start());
  auto a = Entry("a"), b = Entry("b");
  a.impressionUrl = server.Url("/impression/a");
  server.Serve("/impression/a", "ok", "text/plain");
  Waterfall(AdUnit::Interstitial, {a, b});
  EXPECT_TRUE(logs.Contains("[CP] Received waterfalls for Interstitial. Entries: 2"));

  auto ad = service().GetAd<Interstitial>();
  ASSERT_NE(ad, nullptr);
  EXPECT_EQ(ad->currentlyDisplayedAdInfo.promotedAppId, "com.example.a");
  EXPECT_EQ(ad->identifier.size(), 36u);
  // Only the interstitial unit received entries, so a rewarded ad must not be made out of them.
  EXPECT_EQ(service().GetAd<Rewarded>(), nullptr) << "another unit's ad";
  int shown = 0, hidden = 0;
  ad->Shown.Subscribe([&] { ++shown; });
  ad->Hidden.Subscribe([&] { ++hidden; });
  ad->Show();
  auto calls = interstitials->calls("ShowInterstitial");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(*calls[0].args[0].AsString(), ad->identifier);
  EXPECT_EQ(*calls[0].args[1].AsString(), ad->localHostAssetUrl);
  EXPECT_TRUE(ad->localHostAssetUrl.ends_with(".html"));
  // The third argument is a JSON object that maps a placeholder in the host page to the local
  // address of the content file.
  EXPECT_EQ(*calls[0].args[2].AsString(), "{\"$asset_path_0$\":\"" + ad->localContentAssetUrl + "\"}");

  engine::SendMessage(InterstitialController::kCommunicationObject, "OnAdShown", ad->identifier);
  // The impression request runs in the background, so the test waits for the server to see it; by
  // then the Shown subscribers have run too.
  ASSERT_TRUE(FramesUntil([&] { return server.Requests("/impression/a") == 1; }));
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(logs.Contains("[CP] Managed - OnAdShown `" + ad->identifier + "`"));
  // The impression moved the queue on and fetched the next files.
  AdQueue* queue = service().interstitialController().FindQueue("default");
  // Element 1 is entry b. GetAd can hand it out only with both its host page and its content on
  // disk, so the test waits for the two together.
  ASSERT_TRUE(FramesUntil([&] {
    AdData b = queue->Snapshot(*queue->At(1));
    return b.ContentAssetReady() && b.HostAssetReady();
  }));
  EXPECT_EQ(service().GetAd<Interstitial>()->currentlyDisplayedAdInfo.promotedAppId, "com.example.b");

  engine::SendMessage(InterstitialController::kCommunicationObject, "OnAdHidden", ad->identifier);
  Frame();
  EXPECT_EQ(hidden, 1);
  // The platform's event alone destroys the ad, without a Hide from the game. The controller drops
  // its entry, while the test's own `ad` remains to show that a further Show is refused.
  EXPECT_TRUE(ad->IsDestroyed());
  EXPECT_FALSE(service().interstitialController().activeAds.contains(ad->identifier));
  EXPECT_THROW(ad->Show(), InvalidOperationException);
}

// Separates two kinds of odd event: an unknown event name for an ad that is active, and a known
// name for an ad that is not. Each has its own log line.
TEST_F(CrossPromoServiceTest, PlatformEventsByIdIncludingUnknownAndForgottenOnes) {
  ASSERT_TRUE(Start());
  Waterfall(AdUnit::Rewarded, {Entry("a")});
  auto ad = service().GetAd<Rewarded>();
  ASSERT_NE(ad, nullptr);
  struct Case {
    std::string adId, eventId, line;
  };
  for (const Case& c : {
           Case{ad->identifier, "bogus",
                "[CP] Unrecognized ad event bogus for rewarded with id " + ad->identifier + " and data: x"},
           Case{ad->identifier, "override", "[CP] Unrecognized ad event override for rewarded"},
           Case{"gone", "shown", "Received an 'executed' event for rewarded which is no longer available."},
           Case{"gone", "click", "Received a 'clicked' event for rewarded which is no longer available."},
           Case{"gone", "hidden", "Received a 'hidden' event for rewarded which is no longer available."},
       }) {
    SCOPED_TRACE(c.eventId);
    logs.Clear();
    // The handler is static and gets no controller, because a platform event carries only texts;
    // it has to find the controller by itself.
    RewardedController::HandleAdEvent(c.adId, c.eventId, "x");
    EXPECT_TRUE(logs.Contains(c.line)) << c.line;
  }
  logs.Clear();
  InterstitialController::HandleAdEvent("gone", "click", "");
  EXPECT_TRUE(logs.Contains("Received a 'clicked' event for interstitial which is no longer available."));
  logs.Clear();
  BannerController::HandleAdEvent("gone", "shown", "true");
  // Here silence is the expected result, unlike the two controllers above, which log a line for an
  // id they do not know.
  EXPECT_EQ(logs.Lines().size(), 0u) << "banners ignore ids they do not have";

  // Platform events can still arrive after shutdown. The static handler must then log and return,
  // not use a controller that is gone.
  Core::Deinitialize(true, {});
  logs.Clear();
  BannerController::HandleAdEvent("x", "shown", "true");
  EXPECT_TRUE(logs.Contains("[CP] Banner event received, but the controller is not set!"));
}

TEST_F(CrossPromoServiceTest, ARewardedAdHiddenWithTrueGrantsTheRewardThenHidesAndIsForgotten) {
  ASSERT_TRUE(Start());
  Waterfall(AdUnit::Rewarded, {Entry("a")});
  auto ad = service().GetAd<Rewarded>();
  ASSERT_NE(ad, nullptr);
  std::vector<std::string> events;
  ad->HiddenWithResult.Subscribe([&](bool g) { events.push_back(g ? "result:true" : "result:false"); });
  ad->Hidden.Subscribe([&] { events.push_back("hidden"); });
  ad->Show();
  auto calls = rewardeds->calls("ShowRewarded");
  ASSERT_EQ(calls.size(), 1u);
  // Rewarded events come through a listener object passed as the fourth argument, not through a
  // named message object, so the test calls that listener as the platform would.
  auto listener = *calls[0].args[3].AsProxy();
  // The interface name is text shared with the platform side and must stay spelled exactly like
  // this.
  EXPECT_EQ(listener->interfaceName(), "com.talvex.crosspromotion.WebViewAdEventListner");
  // For the "hidden" event the data text carries the outcome: "true" means the reward was earned.
  listener->Callback("OnAdEventReceived", ad->identifier, std::string("hidden"), std::string("true"));
  Frame();
  // The order matters to a game that continues on Hidden: by then it has already been told whether
  // to grant the reward.
  EXPECT_EQ(events, (std::vector<std::string>{"result:true", "hidden"}));
  EXPECT_TRUE(ad->GrantReward());
  EXPECT_FALSE(service().rewardedController().activeAds.contains(ad->identifier));
  EXPECT_TRUE(log().Contains("ENTER callback OnAndroidAdEventReceived: " + ad->identifier + " hidden true"));
}

// Showing again is allowed for a banner: two Show calls make two platform calls and two Shown
// events, but only the first event may count an impression.
TEST_F(CrossPromoServiceTest, ABannerShownTwiceCountsOneImpression) {
  ASSERT_TRUE(Start());
  auto a = Entry("a");
  a.impressionUrl = server.Url("/impression/a");
  server.Serve("/impression/a", "ok", "text/plain");
  Waterfall(AdUnit::Banner, {a});
  auto banner = service().GetAd<Banner>();
  ASSERT_NE(banner, nullptr);
  int shown = 0;
  banner->Shown.Subscribe([&] { ++shown; });
  banner->Show();
  banner->Show();
  for (int i = 0; i < 2; ++i)
    engine::SendMessage(BannerController::kCommunicationObject, "OnBannerShown", banner->identifier);
  // Waiting for the first request would stop too early to notice a second one; a fixed number of
  // frames gives a duplicate time to reach the server.
  Frame(5);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(server.Requests("/impression/a"), 1);
  EXPECT_EQ(banners->Count("ShowBanner"), 2);

  // When another banner takes its place, the banner is destroyed although the game never called
  // Destroy, and a log line tells the game so. The unloaded event that follows must leave it out
  // of the controller's map.
  engine::SendMessage(BannerController::kCommunicationObject, "OnBannerOverriden", banner->identifier);
  Frame();
  EXPECT_TRUE(banner->IsDestroyed());
  EXPECT_TRUE(logs.Contains("[CP] You've shown another banner w/o properly destroying previous banner."));
  engine::SendMessage(BannerController::kCommunicationObject, "OnBannerUnloaded", banner->identifier);
  Frame();
  EXPECT_FALSE(service().bannerController().banners.contains(banner->identifier));
}

TEST_F(CrossPromoServiceTest, AnImpressionAddressFailingThreeTimesFallsToTheNextTarget) {
  ASSERT_TRUE(Start());
  auto a = Entry("a");
  a.impressionUrl = server.Url("/impression/broken");
  server.Serve("/impression/broken", "no", "text/plain", 500);
  Waterfall(AdUnit::Interstitial, {a});
  auto ad = service().GetAd<Interstitial>();
  ad->Show();
  // Calls the handler directly in place of a platform event, which is enough to start the
  // impression.
  ad->OnShown(true);
  // This message comes after the last attempt, so once it is logged the number of requests is
  // final and can be compared exactly.
  ASSERT_TRUE(
      FramesUntil([&] { return logs.Contains("[cp] Could not find suitable target for impression!"); }));
  EXPECT_EQ(server.Requests("/impression/broken"), 3);
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(logs.CountContaining("[cp] Can't execute impression request on attempt " + std::to_string(i) +
                                   " of 3."),
              1);
}

// Sends clicks through the real chain of targets. The server answers the tracking address with a
// redirect or a plain 200, and the test looks at the one address opened in the end.
TEST_F(CrossPromoServiceTest, ClickTargetsOpenOnlyWebAndStoreAddresses) {
  ASSERT_TRUE(Start());
  CaptureOpened();
  struct Case {
    std::string name;
    std::string location;  // empty: the tracking address answers 200
    std::string opened;    // empty: the tracking address itself (opened by the default target)
  };
  int n = 0;
  for (const Case& c : {
           Case{"store web page", "https://play.google.com/store/apps/details?id=com.example.a&hl=en",
                "market://details?id=com.example.a&hl=en"},
           Case{"another web page", "https://example.com/promo?x=1", "https://example.com/promo?x=1"},
           Case{"no redirect", "", ""},
           // Refused by the redirect target, so the default target opens the tracking address.
           Case{"file", "file:///etc/passwd", ""},
           Case{"script", "javascript:alert(1)", ""},
           Case{"malformed", "https://", ""},
       }) {
    SCOPED_TRACE(c.name);
    opened.clear();
    // A path of its own for each case ("/click-1", "/click-2" and so on) keeps the answer set up
    // for an earlier case from serving a later one.
    const std::string clickPath = "/click-" + std::to_string(++n);
    if (c.location.empty())
      server.Serve(clickPath, "ok", "text/plain");
    else
      server.Redirect(clickPath, c.location, 302);
    DisplayedAdInfo info;
    info.clickTrackingUrl = server.Url(clickPath);
    auto done = service().ExecuteClickAsync(AdUnit::Interstitial, info);
    ASSERT_TRUE(FramesUntil([&] { return done.IsCompleted(); }));
    // Equality with a one-element vector also fails when two targets open something for the same
    // click.
    EXPECT_EQ(opened, std::vector<std::string>{c.opened.empty() ? info.clickTrackingUrl : c.opened});
  }
}

TEST(RedirectAndOpenStore, TheAddressToOpen) {
  struct Case {
    std::string address, expected;
  };
  for (const Case& c :
       {Case{"https://play.google.com/store/apps/details?id=a", "market://details?id=a"},
        Case{"HTTP://PLAY.GOOGLE.COM/store?id=a#top", "market://details?id=a"},
        Case{"https://play.google.com/", "market://details"},
        Case{"https://user@play.google.com:443/x?id=b", "market://details?id=b"},
        Case{"https://play.google.com.evil.example/?id=a", "https://play.google.com.evil.example/?id=a"},
        Case{"market://details?id=a", ""}, Case{"file:///etc/passwd", ""}, Case{"javascript:alert(1)", ""},
        Case{"/relative?id=a", ""}, Case{"https://a.example/x y", ""}, Case{"", ""}}) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(RedirectAndOpenStoreClickTarget::AddressToOpen(c.address, "play.google.com"), c.expected);
  }
}

TEST_F(CrossPromoServiceTest, AnEmbeddedSquareConfiguredToHideOnClickHidesAfterClicked) {
  // The raw string is split in two so that the fake source's type name can be put into the JSON.
  ASSERT_TRUE(Start(R"({"waterfallsSource":")" + std::string(FakeWaterfallSource::kTypeName) +
                    R"(","embeddedSquareConfiguration":{"behaviourOnClick":2}})"));
  CaptureOpened();
  auto a = Entry("a", false);
  a.clickUrl = server.Url("/a.html");
  Waterfall(AdUnit::EmbeddedSquare, {a});
  auto square = service().GetAd<EmbeddedSquare>();
  ASSERT_NE(square, nullptr);
  auto& host = Create("Square");
  engine::RenderTexture texture(8, 8);
  int hiddenBy = 0;
  std::vector<std::string> events;
  square->Clicked.Subscribe([&] { events.push_back("clicked"); });
  square->Hidden.Subscribe([&] { events.push_back("hidden"); });
  square->Show(&texture, &host, [&](EmbeddedSquare&) { ++hiddenBy; });
  // There is no Frame call in between: on the main thread Show does its work before it returns.
  ASSERT_NE(host.GetComponent<engine::VideoPlayer>(), nullptr);
  // Drawing starts by filling the texture with a dark colour whose red is 0.08, so another value
  // at this pixel means the picture was painted over it.
  EXPECT_NE(texture.GetPixel(4, 4).r, 0.08f) << "the picture is drawn into the texture";
  square->Click();
  // Click raises Clicked and hides within the call itself; the request to the click address may
  // still be running.
  EXPECT_EQ(events, (std::vector<std::string>{"clicked", "hidden"}));
  EXPECT_EQ(hiddenBy, 1);
  EXPECT_TRUE(square->IsDestroyed());
  // The arguments are checked before the destroyed state, so a null texture is an argument error
  // even on a square that is already hidden.
  EXPECT_THROW(square->Show(nullptr, &host, [](EmbeddedSquare&) {}), ArgumentNullException);
}

TEST_F(CrossPromoServiceTest, AQueueOfInstalledAppsYieldsNothing) {
  // Installed before the start, so the service sees the apps from the beginning.
  InstallApps({"com.example.a", "com.example.b"});
  ASSERT_TRUE(Start());
  // Delivers directly, since the Waterfall helper would wait for an ad that must not become
  // available.
  FakeWaterfallSource::Deliver(AdUnit::Interstitial, {Entry("a"), Entry("b")});
  Frame(10);
  EXPECT_FALSE(service().IsAdAvailable(AdUnit::Interstitial));
  // A count of zero shows that installed apps are sorted out before the download, not after it.
  EXPECT_EQ(server.Requests("/a.png"), 0) << "nothing is downloaded for an installed app";
}

}  // namespace
}  // namespace Quorvex::CrossPromo
