/*
 * Drives RewardedMechanism with a fake provider and fake ads, and checks the source it picks and
 * the events it raises. Make builds the mechanism and records its events as short strings; Serve
 * plays one full request and names what served it. Ads leave the fixture's list in the order
 * offered, so a test offers them before the call that should take them. Frame() lets the
 * coroutines waiting for the end of the frame report.
 */
#include "sdk/mechanisms/rewarded_mechanism.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crosspromo/rewarded.h"
#include "sdk/mechanisms/testing/mechanism_fixture.h"

namespace Talvex::Zeph {
namespace {

using Quorvex::CrossPromo::AdUnit;

// A cross-promotion rewarded ad whose platform side is the test.
class FakeRewarded : public Quorvex::CrossPromo::Rewarded {
 public:
  FakeRewarded() : Rewarded("id", "host.html", "video.mp4", {}) {}
  int shows = 0, destroys = 0;
  void Show() override { ++shows; }
  void Destroy() override {
    ++destroys;
    MarkDestroyed();
  }
};

class RewardedMechanismTest : public Testing::MechanismTest {
 protected:
  RewardedMechanism& Make(const char* interval, bool withProvider = true) {
    // Loaded before Initialize, so the hook applies the interval at once and a positive one takes
    // an offered ad right there. A null interval loads nothing and leaves the fixture's
    // configuration as it is.
    if (interval) remoteConfig->Load({{RewardedMechanism::kIntervalKey, interval}});
    RewardedMechanism& m = Create("RewardedMechanism").AddComponent<RewardedMechanism>();
    m.Initialize();
    if (withProvider) m.SetAdsProvider(&provider);
    m.VideoSuccessEvent.Subscribe([this] { events.push_back("success"); });
    m.VideoCanceledEvent.Subscribe([this] { events.push_back("cancel"); });
    m.VideoFailEvent.Subscribe([this](const std::string& p) { events.push_back("fail:" + p); });
    m.VideoDisplayEvent.Subscribe([this](const std::string& p) { events.push_back("display:" + p); });
    m.VideoClickEvent.Subscribe([this] { events.push_back("click"); });
    m.VideoCachedSuccessfulEvent.Subscribe([this] { events.push_back("cached"); });
    return m;
  }
  std::shared_ptr<FakeRewarded> OfferRewarded() { return OfferCrossPromo<FakeRewarded>(AdUnit::Rewarded); }
  // Plays one request: "M", "CP" (granted and closed) or "fail".
  std::string Serve(RewardedMechanism& m) {
    const int before = provider.Count("ShowVideo");
    auto held = std::dynamic_pointer_cast<FakeRewarded>(m.cpRewarded);
    const int heldShows = held ? held->shows : 0;
    events.clear();
    m.ShowRewarded("RV_Bonus");
    if (provider.Count("ShowVideo") > before) return "M";
    auto now = std::dynamic_pointer_cast<FakeRewarded>(m.cpRewarded);
    // An ad that was already held must exceed its earlier show count, while one loaded during the
    // call starts from 0.
    if (now && now->shows > (now == held ? heldShows : 0)) {
      now->OnShown(true);
      now->HideWithResult(true);
      // The result is reported and the next ad loaded in this frame; without it the following
      // request would find the used ad still held.
      Frame();
      return "CP";
    }
    Frame();
    return events == std::vector<std::string>{"fail:RV_Bonus"} ? "fail" : "?";
  }
  std::vector<std::string> events;
};

// With "2" and ads offered, the counter gives M, CP, M, CP; with "2" and none, the due turn falls
// back to mediation. "nope" becomes -1, so the four offered ads stay unused and the request fails.
TEST_F(RewardedMechanismTest, TheIntervalChoosesTheSourceOfEachVideo) {
  struct Case {
    const char* interval;
    bool mediationReady;
    int cpAds;
    std::vector<std::string> expected;
  } cases[] = {
      {nullptr, true, 4, {"M", "M"}},         {nullptr, false, 4, {"fail", "fail"}},
      {"0", false, 4, {"CP", "CP"}},          {"0", true, 4, {"M", "M"}},
      {"2", true, 6, {"M", "CP", "M", "CP"}}, {"1", true, 4, {"CP", "CP"}},
      {"2", true, 0, {"M", "M", "M"}},        {"2", false, 0, {"fail"}},
      {"nope", false, 4, {"fail"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.interval ? c.interval : "absent") +
                 (c.mediationReady ? " ready" : " not ready"));
    cpAds.clear();
    for (int i = 0; i < c.cpAds; ++i) OfferRewarded();
    provider.videoReady = c.mediationReady;
    RewardedMechanism& m = Make(c.interval);
    std::vector<std::string> got;
    for (std::size_t i = 0; i < c.expected.size(); ++i) got.push_back(Serve(m));
    EXPECT_EQ(got, c.expected);
    // The old mechanism has to go before the next Load, which would reach it too and could make it
    // take an ad meant for the new case.
    engine::Destroy(&m.gameObject());
    Frame();
    remoteConfig->loaded = false;
  }
}

TEST_F(RewardedMechanismTest, ReadinessIsTheProvidersAloneOnceAdsRunYetShowUsesTheReplacement) {
  auto ad = OfferRewarded();
  provider.videoReady = false;
  RewardedMechanism& m = Make("0");
  // Interval 0 preloads nothing, and with a provider the query does not look for an ad either, so
  // the offered one is still in the list for ShowRewarded.
  EXPECT_FALSE(m.IsRewardedReady("RV_Bonus"));
  m.ShowRewarded("RV_Bonus");
  EXPECT_EQ(ad->shows, 1);
  // Without a provider, a held or obtainable cross-promotion ad counts as ready.
  RewardedMechanism& alone = Make(nullptr, /*withProvider=*/false);
  alone.cpRewardedInterval = 0;
  OfferRewarded();
  // No ad is held yet; the query itself takes the offered one.
  EXPECT_TRUE(alone.IsRewardedReady("RV_Bonus"));
}

TEST_F(RewardedMechanismTest, ACrossPromotionVideoEndsAFrameAfterItHidesAndTheNextIsLoaded) {
  struct Case {
    bool granted;
    const char* outcome;
  } cases[] = {{true, "success"}, {false, "cancel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    cpAds.clear();
    auto ad = OfferRewarded();
    auto next = OfferRewarded();
    provider.videoReady = false;
    RewardedMechanism& m = Make("0");
    m.ShowRewarded("RV_BusUpgrade");
    ad->OnShown(true);
    ad->Click();
    ad->HideWithResult(c.granted);
    // The outcome is still missing here because the hidden handler only starts a coroutine.
    EXPECT_EQ(events, (std::vector<std::string>{"display:RV_BusUpgrade", "click"}));
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"display:RV_BusUpgrade", "click", c.outcome}));
    EXPECT_EQ(m.cpRewarded, next);  // loaded right after
    EXPECT_FALSE(m.IsRewardedShowed());
    engine::Destroy(&m.gameObject());
    Frame();
    events.clear();
  }
}

TEST_F(RewardedMechanismTest, ACrossPromotionShowFailureReportsTheLastPlacementAndIsReplaced) {
  auto ad = OfferRewarded();
  auto next = OfferRewarded();
  provider.videoReady = false;
  RewardedMechanism& m = Make("0");
  m.ShowRewarded("RV_TicketUpgrade");
  ad->OnShown(false);
  EXPECT_TRUE(events.empty());
  Frame();
  EXPECT_EQ(events, std::vector<std::string>{"fail:RV_TicketUpgrade"});
  EXPECT_EQ(ad->destroys, 1);
  EXPECT_EQ(m.cpRewarded, next);
}

TEST_F(RewardedMechanismTest, NoSourceFailsOneFrameLaterNeverInsideTheCall) {
  provider.videoReady = false;
  // Without a parameter the interval stays -1, which rules out cross-promotion as well.
  RewardedMechanism& m = Make(nullptr);
  m.ShowRewarded("RV_Bonus");
  EXPECT_TRUE(events.empty());
  Frame();
  EXPECT_EQ(events, std::vector<std::string>{"fail:RV_Bonus"});
}

TEST_F(RewardedMechanismTest, MediationReportsPassStraightThrough) {
  RewardedMechanism& m = Make(nullptr);
  provider.videoShowed = true;
  EXPECT_TRUE(m.IsRewardedShowed());
  provider.VideoCachedSuccessfulEvent.Raise();
  provider.VideoDisplayEvent.Raise("RV_Bonus");
  provider.VideoClickEvent.Raise();
  provider.VideoSuccessEvent.Raise();
  provider.VideoCaneceledEvent.Raise();
  provider.VideoFailEvent.Raise("RV_Bus");
  EXPECT_EQ(events, (std::vector<std::string>{"cached", "display:RV_Bonus", "click", "success", "cancel",
                                              "fail:RV_Bus"}));
  // A second provider is not subscribed to, so its event adds nothing to the six.
  Testing::FakeAdsProvider second;
  m.SetAdsProvider(&second);
  second.VideoSuccessEvent.Raise();
  EXPECT_EQ(events.size(), 6u);
}

TEST_F(RewardedMechanismTest, ANonRewardedCrossPromotionAdIsNotUsed) {
  OfferCrossPromo(AdUnit::Rewarded);  // a plain ad, not of the Rewarded kind
  provider.videoReady = false;
  RewardedMechanism& m = Make("0");
  // The ad is taken from the list but fails the cast to Rewarded, so the request ends as if none
  // had been offered.
  EXPECT_EQ(Serve(m), "fail");
  EXPECT_EQ(m.cpRewarded, nullptr);
}

}  // namespace
}  // namespace Talvex::Zeph
