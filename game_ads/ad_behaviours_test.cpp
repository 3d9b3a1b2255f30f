// The game's ad requests in the game scene as the build loads it, with the SDK's readiness and
// show calls played by the test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crosspromo/rewarded.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/overlay/canvas_manager.h"
#include "game/progress/character.h"
#include "game/save/save_load.h"
#include "game/scene/scenes.h"
#include "game_ads/ads_broker.h"
#include "game_ads/ads_manager.h"
#include "game_ads/ads_sdk.h"
#include "game_ads/core_rewarded_ads_status.h"
#include "game_ads/interstitial_ad_behaviour.h"
#include "game_ads/multiply_reward_ad_behaviour.h"
#include "sdk/zeph_sdk.h"

namespace {

using Talvex::Zeph::ZephSDK;

// Each test starts with the game scene loaded and one frame run. The SDK calls land in calls and
// the raised results in broker, both in order, so a test can check what was asked as well as the
// sequence. Both kinds of ad begin ready, while the SDK's ads count as not yet started.
class AdBehavioursTest : public engine::testing::EngineTest {
 public:
  AdBehavioursTest() {
    // The hooks go in before the scene loads, because the scene's ads manager asks
    // InitializationComplete from its first update. They capture this and read the flags at each
    // call, so a test can flip readiness midway.
    AdsSdk& sdk = AdsSdk::Current();
    sdk.IsInterstitialReady = [this](const std::string& p) {
      calls.push_back("IsInterstitialReady:" + p);
      return interstitialReady;
    };
    sdk.ShowInterstitial = [this](const std::string& p) { calls.push_back("ShowInterstitial:" + p); };
    sdk.IsRewardedReady = [this](const std::string& p) {
      calls.push_back("IsRewardedReady:" + p);
      return rewardedReady;
    };
    sdk.ShowRewarded = [this](const std::string& p) {
      // The money is recorded at the moment of the show call, which makes the order of grant and
      // show visible: a video shown first would carry the old amount.
      calls.push_back("ShowRewarded:" + p + " money " + std::to_string(Character::Instance->myMoney));
    };
    sdk.ShowBanner = [this] { calls.push_back("ShowBanner"); };
    sdk.HideBanner = [] {};
    sdk.InitializationComplete = [this] { return adsStarted; };
    AdsBroker::InterstitialAdFinished.Subscribe(
        [this](const CommonAdResponse& m) { broker.push_back("InterstitialAdFinished:" + m.placement); });
    AdsBroker::AdsMultiplyRewardSuccess.Subscribe(
        [this](const MultiplyRewardAdResponse& m) { broker.push_back("Success:" + m.type); });
    AdsBroker::AdsMultiplyRewardFailed.Subscribe([this](const MultiplyRewardAdResponse& m) {
      // The game time goes after an '@' so that a test can measure when the failure came.
      broker.push_back("Failed:" + m.type + "@" + std::to_string(engine::Time::time));
    });
    game::RegisterScenes(runtime().scenes());
    runtime().scenes().LoadSceneNow("game");
    Frame();
    cm = engine::Scene::FindWithTag("GameController")->GetComponent<CanvasManager>();
    character = Character::Instance.get();
  }
  // Counts the entries that start with prefix: "ShowInterstitial" matches any placement,
  // "ShowInterstitial:Interstitial" only those that go on with that one.
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) ++n;
    return n;
  }
  bool BonusShown() const { return cm->watchAds->gameObject().activeSelf(); }

  bool interstitialReady = true, rewardedReady = true, adsStarted = false;
  std::vector<std::string> calls, broker;
  CanvasManager* cm = nullptr;
  Character* character = nullptr;
};

TEST_F(AdBehavioursTest, TheFirstInterstitialAt45SecondsThenMoneyFlowsAtMostOncePer30) {
  AdvanceSeconds(44.5);
  EXPECT_EQ(Count("ShowInterstitial"), 0);
  AdvanceSeconds(1);
  EXPECT_EQ(Count("ShowInterstitial:Interstitial"), 1);
  // The SDK is asked with the fixed placement "Interstitial", while the event carries the
  // placement of the request's model, hence two names for one request.
  EXPECT_EQ(broker, std::vector<std::string>{"InterstitialAdFinished:RB_Interstitial"});
  // Steps to an absolute game time, so that the overshoot of earlier steps does not add up.
  AdvanceSeconds(80 - engine::Time::time);
  cm->MoneyFlow();  // game time 80: not more than 60 + 30
  EXPECT_EQ(Count("ShowInterstitial"), 1);
  AdvanceSeconds(91 - engine::Time::time);
  cm->MoneyFlow();
  EXPECT_EQ(Count("ShowInterstitial"), 2);
  EXPECT_NEAR(cm->unloadTimer, 91, 0.05);
  cm->MoneyFlow();  // just after: none
  EXPECT_EQ(Count("ShowInterstitial"), 2);
}

TEST_F(AdBehavioursTest, TheBonusButtonAppearsAt70SecondsAndAgain70SecondsAfterAPress) {
  AdvanceSeconds(69.5);
  EXPECT_FALSE(BonusShown());
  AdvanceSeconds(1);
  EXPECT_TRUE(BonusShown());
  // The press comes at about 70.5 s and restarts the wait there: the button is still hidden at
  // about 140 s and back by about 141 s.
  cm->watchAds->Click();
  EXPECT_FALSE(BonusShown());
  AdvanceSeconds(69.5);
  EXPECT_FALSE(BonusShown());
  AdvanceSeconds(1);
  EXPECT_TRUE(BonusShown());
}

TEST_F(AdBehavioursTest, TheBonusWithAReadyVideoGrants400AtOnceSavedThenShowsTheVideo) {
  const std::int64_t before = character->myMoney;
  const std::string label = cm->moneyText->text;
  cm->RewardedAdBonus();
  EXPECT_EQ(character->myMoney, before + 400);
  // Granted before the show call, which saw the new money.
  EXPECT_EQ(calls.back(), "ShowRewarded:RV_Bonus money " + std::to_string(before + 400));
  EXPECT_EQ(broker, std::vector<std::string>{"Success:Bonus"});
  EXPECT_EQ(cm->moneyText->text, label);  // the label follows at its next refresh
  // Saved at once: a fresh load of the save file carries it.
  SaveLoad::Flush();
  std::optional<CharacterData> saved = SaveLoad::LoadData();
  // ASSERT rather than EXPECT, since the next line dereferences the optional and must not run on
  // an empty one.
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->myMoney, before + 400);
}

TEST_F(AdBehavioursTest, AnEarnedVideoIsGrantedOnceEvenWhenTheSuccessEventFollows) {
  const std::int64_t before = character->myMoney;
  const int busLevel = character->busLevel;
  cm->RewardedAdBonus();
  // The show routine applied the result before the button call returned, so Succeeded() skips the
  // grant and only clears adBehavior.
  ZephSDK::VideoSuccessEvent.Raise();  // the scene's manager is subscribed to the results
  EXPECT_EQ(character->myMoney, before + 400);
  EXPECT_EQ(AdsManager::adBehavior, nullptr);
  // A new request has an applied flag of its own, so the bus level still rises although the bonus
  // was granted before it.
  cm->RewardedAdBus();
  ZephSDK::VideoSuccessEvent.Raise();
  EXPECT_EQ(character->busLevel, busLevel + 1);
  EXPECT_EQ(broker, (std::vector<std::string>{"Success:Bonus", "Success:Bus"}));
}

TEST_F(AdBehavioursTest, ABusVideoAtTheTopLevelShowsTheVideoAndGrantsNothing) {
  character->busLevel = Character::kMaxLevel;
  // ShowRoutine calls ShowAd after InvokeSuccess without looking at what was granted, so the video
  // is shown even when the level cannot rise.
  cm->RewardedAdBus();
  EXPECT_EQ(character->busLevel, Character::kMaxLevel);
  EXPECT_EQ(Count("ShowRewarded:RV_BusUpgrade"), 1);
}

TEST_F(AdBehavioursTest, NoVideoWithinOneSecondFailsAboutASecondAfterThePressAndGrantsNothing) {
  rewardedReady = false;
  const std::int64_t money = character->myMoney;
  const int ticket = character->ticketPriceUpgrade;
  const float pressed = engine::Time::time;
  cm->RewardedAdTicket();
  // The first poll runs inside the press and finds nothing; the routine then waits for the next
  // frame with far less than its one second counted, so no failure is due yet.
  EXPECT_TRUE(broker.empty());
  AdvanceSeconds(1.2);
  ASSERT_EQ(broker.size(), 1u);
  const float failedAt = std::stof(broker[0].substr(broker[0].find('@') + 1));
  EXPECT_NEAR(failedAt - pressed, 1.0, 0.05);
  EXPECT_EQ(broker[0].substr(0, broker[0].find('@')), "Failed:Ticket");
  EXPECT_EQ(character->myMoney, money);
  EXPECT_EQ(character->ticketPriceUpgrade, ticket);
  EXPECT_EQ(Count("ShowRewarded"), 0);
  EXPECT_GT(Count("IsRewardedReady:RV_TicketUpgrade"), 30);  // polled each frame
}

TEST_F(AdBehavioursTest, AnInterstitialRequestFinishesOnceShownOrNot) {
  struct Case {
    bool ready;
    bool closeEvent;
  } cases[] = {{true, false}, {true, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ready ? "ready" : "not ready") + (c.closeEvent ? " with close" : ""));
    // Cleared each round, so that the exact comparison below catches a second event as well as a
    // missing one.
    broker.clear();
    interstitialReady = c.ready;
    cm->AdsShower();
    // The ready ad already raised its event when it was found, so this close meets a request whose
    // result is taken and must add nothing.
    if (c.closeEvent) ZephSDK::InterstitialCloseEvent.Raise();
    // 1.5 s outlasts the one-second poll of the case that is not ready. Three rounds make 4.5 s,
    // well short of the 45 s at which the scene shows an interstitial by itself.
    AdvanceSeconds(1.5);
    EXPECT_EQ(broker, std::vector<std::string>{"InterstitialAdFinished:RB_Interstitial"});
  }
}

TEST_F(AdBehavioursTest, TheManagerLogsRequestsAndResultsWithoutABehaviour) {
  // With no current request, ShowAd, Succeeded and Failed each take their logging branch. The two
  // result handlers leave adBehavior null, so clearing it once serves all three calls.
  AdsManager::adBehavior = nullptr;
  AdsManager::instance->ShowAd();
  EXPECT_TRUE(log().Contains("SetAdBehavior first!!!!"));
  ZephSDK::VideoSuccessEvent.Raise();
  EXPECT_TRUE(log().Contains("AdSuccess adBehavior null"));
  ZephSDK::VideoCancelEvent.Raise();
  EXPECT_TRUE(log().Contains("AdUserExited adBehavior null"));
}

TEST_F(AdBehavioursTest, ARewardedVideoEndClosesTheUpgradePanel) {
  cm->OpenUpgradePanel();
  AdvanceSeconds(0.5);
  // No video was requested here, so the result event alone has to close the panel.
  ZephSDK::VideoCancelEvent.Raise();
  AdvanceSeconds(0.5);
  EXPECT_EQ(cm->upgradePanel->alpha, 0);
}

TEST_F(AdBehavioursTest, TheBannerIsAskedForOnceTheAdsHaveStartedAndEvery2SecondsAfter) {
  // While the ads have not started, Update returns before it touches its timer, which leaves the
  // first ask free to come on the first frame after the start.
  Frame(3);
  EXPECT_EQ(Count("ShowBanner"), 0);
  adsStarted = true;
  Frame(3);
  EXPECT_EQ(Count("ShowBanner"), 1);
  // The asks fall at about 0, 2 and 4 s after the start, each up to a frame late because the gap
  // is measured from the last ask; the extra 0.1 s lets the third one in.
  AdvanceSeconds(4.1);
  EXPECT_EQ(Count("ShowBanner"), 3);
}

}  // namespace

namespace {

// A cross-promotion rewarded ad whose platform side is the test.
class TestRewarded : public Quorvex::CrossPromo::Rewarded {
 public:
  TestRewarded() : Rewarded("id", "host.html", "video.mp4", {}) {}
  int shows = 0;
  // Only counts, so the ad stays open until the test closes it with HideWithResult.
  void Show() override { ++shows; }
};

TEST_F(AdBehavioursTest, TheCrossPromotionRewardButtonShowsItsAdAndThenWaitsForAFreshOne) {
  engine::GameObject& object = Create("PromoReward");
  auto& button = object.AddComponent<engine::Button>();
  auto& status = object.AddComponent<CoreRewardedAdsStatus>();
  auto ad = std::make_shared<TestRewarded>();
  status.rewarded = ad;  // set by the scene: no service lookup at the first update
  status.adButton = &button;
  // Lets the component's Start run, which subscribes AdShow to the button; a click before that
  // would show nothing.
  Frame();
  button.Click();
  EXPECT_EQ(ad->shows, 1);
  ad->HideWithResult(true);
  // The button checks come 1.0 and 1.2 s after Start, so 1.3 s is enough for one to find the ad
  // destroyed. The test's own pointer keeps the ad alive for the count below.
  AdvanceSeconds(1.3);
  // The spent ad is dropped, and with no cross-promotion service in this scene there is no
  // fresh one: the button is not interactable, and a press shows nothing.
  EXPECT_EQ(status.rewarded, nullptr);
  EXPECT_FALSE(button.interactable);
  button.Click();
  EXPECT_EQ(ad->shows, 1);
}

}  // namespace
