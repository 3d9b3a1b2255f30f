/*
 * Drives BannerMechanism through the fixture's fake provider, remote configuration,
 * cross-promotion ads and clock, and checks which source holds the screen. A test loads the
 * parameters and builds the component with Make, moves time with AdvanceSeconds and reads the
 * outcome from Source, the component's public fields and the fakes' call counts. Ads must be
 * offered before the turn that should take them.
 */
#include "sdk/mechanisms/banner_mechanism.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/mechanisms/testing/mechanism_fixture.h"

namespace Talvex::Zeph {
namespace {

using Quorvex::CrossPromo::AdUnit;
using Testing::FakeCrossPromoAd;

class BannerMechanismTest : public Testing::MechanismTest {
 protected:
  BannerMechanism& Make(Testing::FakeRemoteConfig::Dictionary values, bool withProvider = true) {
    remoteConfig->Load(std::move(values));
    BannerMechanism& b = Create("BannerMechanism").AddComponent<BannerMechanism>();
    if (withProvider) b.SetAdsProvider(&provider);
    return b;
  }
  // Which source holds the screen now: "M" (mediation), "CP" or "-".
  std::string Source(const BannerMechanism& b) const {
    // bannerOnScreen decides first; nimboOnScreen alone tells the two sources apart, even when a
    // cross-promotion turn has no banner to show.
    if (!b.bannerOnScreen) return "-";
    return b.nimboOnScreen ? "CP" : "M";
  }
};

TEST_F(BannerMechanismTest, WithoutParametersAMediationBannerStaysWithoutRefreshes) {
  BannerMechanism& b = Make({});
  b.ShowBanner();
  EXPECT_EQ(Source(b), "M");
  EXPECT_EQ(b.refreshTimer, 20);
  // 65 seconds is past three refresh times of 20, yet interval 0 makes ReloadBanners return, so
  // the provider is asked once.
  AdvanceSeconds(65);
  EXPECT_EQ(provider.Count("ShowBanner"), 1);
  EXPECT_EQ(b.count, 1);
  b.ShowBanner();  // already on screen: nothing changes
  EXPECT_EQ(provider.Count("ShowBanner"), 1);
}

TEST_F(BannerMechanismTest, TheRefreshTimeAndIntervalParameters) {
  struct Case {
    Testing::FakeRemoteConfig::Dictionary values;
    float refresh;
    std::int32_t interval;
    const char* warning;  // null: none
  } cases[] = {
      {{}, 20, 0, nullptr},
      {{{"BannerRefreshTime", "30"}, {"NimboBannerInterval", "2"}}, 30, 2, nullptr},
      {{{"BannerRefreshTime", "0"}}, 20, 0, nullptr},
      {{{"BannerRefreshTime", "soon"}}, 20, 0, "nimbo banner time refresh parse error: "},
      {{{"NimboBannerInterval", "two"}}, 20, 0, "ziv banner config parse error: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning ? c.warning : "no warning");
    log().Clear();
    // Each case needs a fresh component: "soon" gives 20 only because refreshTimer starts at 0,
    // which ReadRefreshTime replaces with the default.
    BannerMechanism& b = Make(c.values);
    b.ShowBanner();
    EXPECT_EQ(b.refreshTimer, c.refresh);
    EXPECT_EQ(b.interval, c.interval);
    if (c.warning) {
      EXPECT_TRUE(log().Contains(c.warning));
    }
    engine::Destroy(&b.gameObject());
    Frame();
  }
}

TEST_F(BannerMechanismTest, AnUnparsableRefreshTimeKeepsThePreviousOne) {
  BannerMechanism& b = Make({{"BannerRefreshTime", "45"}});
  b.ShowBanner();
  EXPECT_EQ(b.refreshTimer, 45);
  // The banner has to be hidden first, or the second ShowBanner would return before reading the
  // new text.
  b.HideBanner(true);
  remoteConfig->Load({{"BannerRefreshTime", "later"}});
  b.ShowBanner();
  EXPECT_EQ(b.refreshTimer, 45);
}

TEST_F(BannerMechanismTest, TurnsAlternateByTheIntervalAndAFinishedCrossPromotionBannerIsReplaced) {
  auto first = OfferCrossPromo(AdUnit::Banner);
  auto second = OfferCrossPromo(AdUnit::Banner);
  BannerMechanism& b = Make({{"BannerRefreshTime", "30"}, {"NimboBannerInterval", "2"}});
  int shownEvents = 0;
  b.BannerShown.Subscribe([&] { ++shownEvents; });
  b.ShowBanner();
  EXPECT_EQ(Source(b), "CP");
  EXPECT_EQ(first->shows, 1);
  first->Shown.Raise();
  EXPECT_EQ(shownEvents, 1);
  std::vector<std::string> turns{Source(b)};
  for (int i = 0; i < 3; ++i) {
    // Just over 30 because Update refreshes only when the elapsed time is greater than the refresh
    // time. count runs 0, 1, 2, 3, and its even values are the cross-promotion turns for interval
    // 2.
    AdvanceSeconds(30.1);
    turns.push_back(Source(b));
  }
  EXPECT_EQ(turns, (std::vector<std::string>{"CP", "M", "CP", "M"}));
  // The first had its 30 seconds: destroyed, and the second cross-promotion turn took a new one.
  EXPECT_EQ(first->destroys, 1);
  EXPECT_EQ(second->shows, 1);
  first->Shown.Raise();  // a late event of the old banner no longer counts
  EXPECT_EQ(shownEvents, 1);
}

TEST_F(BannerMechanismTest, ACrossPromotionTurnCutShortIsOnlyHiddenAndShownAgain) {
  auto ad = OfferCrossPromo(AdUnit::Banner);
  BannerMechanism& b = Make({{"BannerRefreshTime", "30"}, {"NimboBannerInterval", "1"}});
  b.ShowBanner();
  // With interval 1 each turn is cross-promotion, and 5 seconds is under the 30 allowed, so the ad
  // is kept and one request serves both shows.
  AdvanceSeconds(5);
  b.FullscreenAdShowed();
  EXPECT_EQ(Source(b), "-");
  EXPECT_EQ(ad->hides, 1);
  EXPECT_EQ(ad->destroys, 0);
  b.AfterFullscreenAd();
  EXPECT_EQ(Source(b), "CP");
  EXPECT_EQ(ad->shows, 2);
  EXPECT_EQ(cpRequests[AdUnit::Banner], 1);
}

TEST_F(BannerMechanismTest, HiddenForAFullScreenAdAndShownAgainUnlessTheGameHidIt) {
  BannerMechanism& b = Make({});
  b.ShowBanner();
  b.FullscreenAdShowed();
  EXPECT_EQ(Source(b), "-");
  b.ShowBanner();  // refused while the ad is on screen
  EXPECT_EQ(Source(b), "-");
  ASSERT_TRUE(*fullscreenEnd);  // the facade's five ends of a full-screen ad
  (*fullscreenEnd)();
  EXPECT_EQ(Source(b), "M");
  // The return goes through ShowBanner, so it counts as a turn of its own.
  EXPECT_EQ(b.count, 2);

  b.FullscreenAdShowed();
  // Nothing is on screen to hide, but the call clears bannerShouldBeShowed, which
  // AfterFullscreenAd checks.
  b.HideBanner(true);  // the game's HideBanner during the ad
  (*fullscreenEnd)();
  EXPECT_EQ(Source(b), "-");
}

TEST_F(BannerMechanismTest, BeforeTheAdsStartShowsAreIgnoredAndWithoutAProviderQueued) {
  initializationComplete = false;
  BannerMechanism& b = Make({}, /*withProvider=*/false);
  b.ShowBanner();
  EXPECT_FALSE(b.bannerShouldBeShowed);
  EXPECT_FALSE(b.bannerQueued);
  initializationComplete = true;
  b.ShowBanner();
  EXPECT_TRUE(b.bannerQueued);
  EXPECT_FALSE(b.bannerOnScreen);
  // BannerQueue looks for a provider once a second. One set at 2.5 seconds is found at the next
  // look, within the 1.1 seconds that follow.
  AdvanceSeconds(2.5);
  b.SetAdsProvider(&provider);
  AdvanceSeconds(1.1);
  EXPECT_EQ(provider.Count("ShowBanner"), 1);
  EXPECT_FALSE(b.bannerQueued);
  EXPECT_FALSE(b.bannerOnScreen);  // shown without turn bookkeeping
  EXPECT_EQ(b.count, 0);
}

TEST_F(BannerMechanismTest, TheProvidersOwnBannerIsHiddenDuringACrossPromotionTurn) {
  OfferCrossPromo(AdUnit::Banner);
  BannerMechanism& b = Make({{"NimboBannerInterval", "1"}});
  b.ShowBanner();
  // Taken after the show, which calls the provider's HideBanner itself; the one extra call then
  // comes from CatchBanner.
  const int hides = provider.Count("HideBanner");
  provider.BannerShowEvent.Raise();
  EXPECT_EQ(provider.Count("HideBanner"), hides + 1);
  Testing::FakeAdsProvider next;
  b.SetAdsProvider(&next);
  provider.BannerShowEvent.Raise();  // the previous provider no longer reaches it
  EXPECT_EQ(provider.Count("HideBanner"), hides + 1);
}

}  // namespace
}  // namespace Talvex::Zeph
