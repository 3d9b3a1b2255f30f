/*
 * Checks InterstitialMechanism with a fake provider, remote configuration and cross-promotion ads.
 * Make wires a component and records its four events as strings in the shared events list; Serve
 * plays one request to its end and names the source that took it. Because cross-promotion closes
 * and failures arrive at the end of a frame, a test calls Frame before it looks for them. Ads
 * offered before Make can be preloaded during it.
 */
#include "sdk/mechanisms/interstitial_mechanism.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/mechanisms/banner_mechanism.h"
#include "sdk/mechanisms/testing/mechanism_fixture.h"

namespace Talvex::Zeph {
namespace {

using Quorvex::CrossPromo::AdUnit;
using Testing::FakeCrossPromoAd;

class InterstitialMechanismTest : public Testing::MechanismTest {
 protected:
  InterstitialMechanism& Make(const char* interval) {
    // Loaded before the component exists, so Initialize applies the value at once; with null
    // nothing is loaded and the interval stays -1.
    if (interval) remoteConfig->Load({{InterstitialMechanism::kIntervalKey, interval}});
    InterstitialMechanism& m = Create("InterstitialMechanism").AddComponent<InterstitialMechanism>();
    m.Initialize();
    m.SetAdsProvider(&provider);
    m.InterstitialCloseEvent.Subscribe([this] { events.push_back("close"); });
    m.InterstitialFailEvent.Subscribe([this] { events.push_back("fail"); });
    m.InterstitialDisplayEvent.Subscribe([this](const std::string& p) { events.push_back("display:" + p); });
    m.InterstitialClickEvent.Subscribe([this] { events.push_back("click"); });
    return m;
  }
  // Plays one request to its end: a mediation show closes at once, a cross-promotion one is shown
  // and hidden by its platform. Answers "M", "CP" or "fail".
  std::string Serve(InterstitialMechanism& m) {
    const int mediationBefore = provider.Count("ShowAdWithLocation");
    auto held = std::dynamic_pointer_cast<FakeCrossPromoAd<>>(m.cpInterstitial);
    // The request may use the ad held beforehand or load another, so shows are compared with this
    // count for the same ad and with 0 for a new one.
    const int cpShowsBefore = held ? held->shows : 0;
    events.clear();
    m.ShowInterstitial("Interstitial");
    Frame();
    if (provider.Count("ShowAdWithLocation") > mediationBefore) {
      provider.EndOfAdEvent.Raise();
      return "M";
    }
    auto shown = std::dynamic_pointer_cast<FakeCrossPromoAd<>>(m.cpInterstitial);
    if (shown && shown->shows > (shown == held ? cpShowsBefore : 0)) {
      shown->Shown.Raise();
      // Hiding makes the ad report its close; the frame after it lets the component destroy the
      // ad, so the next request cannot reuse it.
      shown->Hide();
      Frame();
      return "CP";
    }
    return events == std::vector<std::string>{"fail"} ? "fail" : "?";
  }
  std::vector<std::string> events;
};

TEST_F(InterstitialMechanismTest, TheIntervalChoosesTheSourceOfEachRequest) {
  struct Case {
    const char* interval;  // null: absent
    bool mediationReady;
    int cpAds;
    std::vector<std::string> expected;
  } cases[] = {
      {nullptr, true, 5, {"M", "M", "M"}},
      {nullptr, false, 5, {"fail", "fail"}},
      {"-4", false, 5, {"fail"}},
      {"0", true, 5, {"M", "M", "M"}},
      {"0", false, 5, {"CP", "CP"}},
      {"0", false, 0, {"fail", "fail"}},
      {"1", true, 5, {"CP", "CP", "CP"}},
      {"3", true, 5, {"M", "M", "CP", "M", "M", "CP"}},
      {"3", false, 5, {"CP", "CP", "CP"}},
      // A turn without a cross-promotion ad falls through to mediation; the next tries again.
      {"2", true, 0, {"M", "M", "M"}},
      {"abc", true, 5, {"M", "M", "M"}},
      {"abc", false, 5, {"fail"}},
  };
  // For "3" with mediation ready the counter goes 1, 2 and then back to 0, giving M, M, CP twice.
  // With mediation not ready even the first request is replaced by cross-promotion, so all three
  // are CP.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.interval ? c.interval : "absent") +
                 (c.mediationReady ? " ready" : " not ready"));
    // Ads left over from the previous case would otherwise be served in this one.
    cpAds.clear();
    for (int i = 0; i < c.cpAds; ++i) OfferCrossPromo(AdUnit::Interstitial);
    provider.interstitialReady = c.mediationReady;
    InterstitialMechanism& m = Make(c.interval);
    std::vector<std::string> got;
    for (std::size_t i = 0; i < c.expected.size(); ++i) got.push_back(Serve(m));
    EXPECT_EQ(got, c.expected);
    engine::Destroy(&m.gameObject());
    Frame();
    // Keeps a case that loads no configuration from taking the values of the one before.
    remoteConfig->loaded = false;
  }
}

TEST_F(InterstitialMechanismTest, AFailureComesOneFrameLaterNeverInsideTheCall) {
  provider.interstitialReady = false;
  // Null leaves the interval at -1, so ShowInterstitial goes straight to WaitBeforeFail when the
  // provider is not ready.
  InterstitialMechanism& m = Make(nullptr);
  m.ShowInterstitial("Interstitial");
  EXPECT_TRUE(events.empty());
  Frame();
  EXPECT_EQ(events, std::vector<std::string>{"fail"});
  EXPECT_EQ(cpRequests[AdUnit::Interstitial], 0);  // cross-promotion off: never asked
}

TEST_F(InterstitialMechanismTest, TheCounterResetsOnlyWhenACrossPromotionInterstitialIsShown) {
  InterstitialMechanism& m = Make("3");
  EXPECT_EQ(Serve(m), "M");
  EXPECT_EQ(Serve(m), "M");
  EXPECT_EQ(m.normalAdsCounter, 2);
  EXPECT_EQ(Serve(m), "M");  // the turn came, but the service had nothing
  EXPECT_EQ(m.normalAdsCounter, 3);
  // The counter stands at 3, and 3 + 1 >= 3 still holds, so the turn missed before is taken now
  // that an ad is there.
  OfferCrossPromo(AdUnit::Interstitial);
  EXPECT_EQ(Serve(m), "CP");
  EXPECT_EQ(m.normalAdsCounter, 0);
}

TEST_F(InterstitialMechanismTest, AClosedCrossPromotionInterstitialClosesAFrameLaterAndIsNotReused) {
  auto first = OfferCrossPromo(AdUnit::Interstitial);
  auto second = OfferCrossPromo(AdUnit::Interstitial);
  provider.interstitialReady = false;
  // Interval 0 does not preload, so the readiness query makes the first request.
  InterstitialMechanism& m = Make("0");
  // Readiness with mediation not ready loads and holds the cross-promotion interstitial...
  EXPECT_TRUE(m.IsInterstitialReady("Interstitial"));
  EXPECT_EQ(m.cpInterstitial, first);
  EXPECT_TRUE(m.IsInterstitialReady("Interstitial"));
  EXPECT_EQ(cpRequests[AdUnit::Interstitial], 1);  // ...and keeps it across queries.
  m.ShowInterstitial("Interstitial");
  EXPECT_EQ(first->shows, 1);
  first->Shown.Raise();
  first->Hide();
  EXPECT_EQ(events, std::vector<std::string>{"display:Interstitial"});
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"display:Interstitial", "close"}));
  EXPECT_EQ(first->destroys, 1);
  EXPECT_EQ(m.cpInterstitial, nullptr);
  m.ShowInterstitial("Interstitial");
  EXPECT_EQ(second->shows, 1);
  EXPECT_EQ(first->shows, 1);
}

TEST_F(InterstitialMechanismTest, ACrossPromotionShowFailureFailsAFrameLater) {
  auto ad = OfferCrossPromo(AdUnit::Interstitial);
  provider.interstitialReady = false;
  InterstitialMechanism& m = Make("0");
  m.ShowInterstitial("Interstitial");
  // The failure only starts CpFailAfterFrame; the ad is destroyed and the game told after the
  // frame.
  ad->ShowFailed.Raise();
  EXPECT_TRUE(events.empty());
  Frame();
  EXPECT_EQ(events, std::vector<std::string>{"fail"});
  EXPECT_EQ(ad->destroys, 1);
}

TEST_F(InterstitialMechanismTest, ARemoteReloadReappliesTheIntervalAndAPositiveOnePreloads) {
  InterstitialMechanism& m = Make("-1");
  EXPECT_EQ(m.cpInterstitialInterval, -1);
  auto ad = OfferCrossPromo(AdUnit::Interstitial);
  // The load runs GetConfiguration again through the hook set in Initialize, and the ad is fetched
  // before any request is made.
  remoteConfig->Load({{InterstitialMechanism::kIntervalKey, "1"}});
  EXPECT_EQ(m.cpInterstitialInterval, 1);
  EXPECT_EQ(m.cpInterstitial, ad);
  EXPECT_EQ(Serve(m), "CP");
  remoteConfig->Load({{InterstitialMechanism::kIntervalKey, "x1"}});
  EXPECT_EQ(m.cpInterstitialInterval, -1);
  remoteConfig->Load({{"other", "1"}});  // empty: unchanged
  EXPECT_EQ(m.cpInterstitialInterval, -1);
}

TEST_F(InterstitialMechanismTest, TheBannerGoesForACrossPromotionInterstitialAndComesBack) {
  BannerMechanism& banner = Create("BannerMechanism").AddComponent<BannerMechanism>();
  // Set directly, since only the flag matters: the mechanism reads it through the registered
  // instance, and the fixture counts the facade calls instead of moving a banner.
  banner.bannerOnScreen = true;
  auto ad = OfferCrossPromo(AdUnit::Interstitial);
  InterstitialMechanism& m = Make("1");
  m.ShowInterstitial("Interstitial");
  // The banner goes when the ad reports itself shown, not when it is requested.
  ad->Shown.Raise();
  EXPECT_EQ(facadeHideBanner, 1);
  EXPECT_TRUE(m.showBannerAgain);
  ad->Hide();
  Frame();
  EXPECT_EQ(facadeShowBanner, 1);
  EXPECT_FALSE(m.showBannerAgain);
}

TEST_F(InterstitialMechanismTest, OnlyTheFirstProviderCounts) {
  InterstitialMechanism& m = Make(nullptr);
  Testing::FakeAdsProvider second;
  m.SetAdsProvider(&second);
  EXPECT_EQ(m.adsProvider(), &provider);
  m.ShowInterstitial("Interstitial");
  EXPECT_EQ(provider.Count("ShowAdWithLocation:Interstitial"), 1);
  EXPECT_TRUE(second.calls.empty());
  // The second provider was never subscribed to, so its end of ad gives no close event.
  second.EndOfAdEvent.Raise();
  EXPECT_TRUE(events.empty());
  provider.InterstitialDisplayEvent.Raise("Interstitial");
  provider.InterstitialClickedEvent.Raise();
  provider.AdFailEvent.Raise();
  EXPECT_EQ(events, (std::vector<std::string>{"display:Interstitial", "click", "fail"}));
}

}  // namespace
}  // namespace Talvex::Zeph
