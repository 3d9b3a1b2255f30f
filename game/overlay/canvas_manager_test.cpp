/*
 * Drives the overlay inside the real game scene by clicking its buttons or by writing values
 * straight into the progress holder, then reads back labels, tints, fades, sound and opened
 * addresses. Plain field writes do not refresh the screen, so those tests call a refresh method,
 * raise a scene event or run a frame before they look. Fades run on simulated time, which has to
 * be advanced past 0.2 s before an end value is checked. A separate fixture runs the overlay in a
 * nearly bare scene, where its references stay unset.
 */
#include "game/overlay/canvas_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/audio/audio.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/progress/character.h"
#include "game/scene/scenes.h"
#include "toolkit/events/vantor_event_listener.h"
#include "toolkit/events/vantor_game_event.h"

namespace {

// The game scene as the build loads it, one frame in (the overlay has started).
class OverlayTest : public engine::testing::EngineTest {
 public:
  // The order matters: the scenes must be registered before one can be loaded by name, and the
  // frame lets Start() run, which binds the buttons and fills the labels that the tests read.
  OverlayTest() {
    game::RegisterScenes(runtime().scenes());
    runtime().scenes().LoadSceneNow("game");
    Frame();
    cm = engine::Scene::FindWithTag("GameController")->GetComponent<CanvasManager>();
    character = Character::Instance.get();
  }
  static std::string Label(const engine::Ref<engine::Text>& t) { return t->text; }
  // Reads the button's own active flag, so a button inside a panel faded to alpha 0 still counts
  // as shown.
  static bool Shown(const engine::Ref<engine::Button>& b) { return b->gameObject().activeSelf(); }
  static engine::Color Tint(const engine::Ref<engine::Button>& b) { return b->image()->color; }
  // Whether a press at the centre of the panel lands on the panel (or something in it).
  static bool TakesTouches(const engine::Ref<engine::CanvasGroup>& panel) {
    // A real hit test instead of a look at blocksRaycasts, so it also comes out false when
    // something else covers the panel's centre.
    auto centre = panel->gameObject().GetComponent<engine::RectTransform>()->screenRect().center();
    engine::GameObject* hit = engine::EventSystem::current().Raycast(centre);
    // The hit may be a child such as a button or a label, so the nearest canvas group up the tree
    // is compared. Hitting nothing counts as not taking touches.
    return hit && hit->GetComponentInParent<engine::CanvasGroup>() == panel.get();
  }

  // Both are looked up once, after the first frame; NewGameShowsStartingProgress asserts that they
  // were found.
  CanvasManager* cm = nullptr;
  Character* character = nullptr;
};

TEST_F(OverlayTest, NewGameShowsStartingProgress) {
  ASSERT_NE(cm, nullptr);
  ASSERT_NE(character, nullptr);
  EXPECT_EQ(cm->myCharacter.get(), character);
  EXPECT_EQ(Label(cm->moneyText), "0");
  EXPECT_EQ(Label(cm->cName), "");
  EXPECT_EQ(Label(cm->ticketPrice), "5");
  EXPECT_EQ(Label(cm->dSkillText), "1");
  // A new game starts with 1 experience point out of 100, so the bar is not quite empty.
  EXPECT_FLOAT_EQ(cm->dBar->fillAmount, 1.0f / 100.0f);
  for (auto* panel : {&cm->upgradePanel, &cm->passengerPanel, &cm->settingsPanel})
    EXPECT_EQ((*panel)->alpha, 0);
  EXPECT_FALSE(TakesTouches(cm->upgradePanel));
  EXPECT_FALSE(Shown(cm->watchAds));  // the bonus timer shows it later

  // The level and price labels live in the upgrade panel and are filled when it opens.
  cm->openUpgrade->Click();
  EXPECT_EQ(Label(cm->busUpgradeLevel), "Level 1");
  EXPECT_EQ(Label(cm->ticketPriceLevel), "Level 1");
  for (auto* price :
       {&cm->busUpgradePrice, &cm->ticketPricePrice, &cm->busUpgradePriceRV, &cm->ticketUpgradePriceRV})
    EXPECT_EQ(Label(*price), "100");
  // No money: both rows offer the video.
  EXPECT_FALSE(cm->busUpgrade->interactable);
  EXPECT_TRUE(Shown(cm->busRV));
  EXPECT_TRUE(Shown(cm->ticketRV));
}

TEST_F(OverlayTest, UpgradeRowsFollowMoneyAndLevel) {
  struct Case {
    const char* name;
    std::int64_t money;
    int level;
    bool interactable;
    bool videoShown;
    engine::Color tint;
    const char* priceLabel;
  };
  // The rows sit on the boundaries: 99 and 100 lie on either side of the first price, level 9 is
  // the last one that can still be raised, and at level 10 even 100000 money buys nothing.
  const Case cases[] = {
      {"99 money at level 1: cannot afford, the video offered", 99, 1, false, true, engine::Color::white(),
       "100"},
      {"exactly the price: buyable, no video", 100, 1, true, false, engine::Color::green(), "100"},
      {"level 9 with enough money", 5000, 9, true, false, engine::Color::green(), "1410"},
      {"level 10: MAX, no purchase, no video", 100000, 10, false, false, engine::Color::white(), "MAX"},
  };
  cm->OpenUpgradePanel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    character->myMoney = c.money;
    character->busLevel = c.level;
    character->ticketPriceUpgrade = c.level;
    cm->UpdatePrice();
    // The bus and the ticket are set to the same level and are expected to show the same price
    // there, so one set of expectations serves both rows.
    for (auto [money, video, price] :
         {std::tuple{&cm->busUpgrade, &cm->busRV, &cm->busUpgradePrice},
          std::tuple{&cm->ticketUpgrade, &cm->ticketRV, &cm->ticketPricePrice}}) {
      EXPECT_EQ((*money)->interactable, c.interactable);
      EXPECT_EQ(Tint(*money), c.tint);
      EXPECT_EQ(Shown(*video), c.videoShown);
      EXPECT_EQ(Label(*price), c.priceLabel);
    }
    EXPECT_EQ(Label(cm->busUpgradeLevel), "Level " + std::to_string(c.level));
  }
  // At the cap the video labels still show the last row.
  EXPECT_EQ(Label(cm->busUpgradePriceRV), "1858");
  // The last case leaves the ticket at level 10, where the ticket price is 59, against 5 at level
  // 1.
  EXPECT_EQ(Label(cm->ticketPrice), "59");
}

// Follows 300 money through two purchases. The bus level costs 100 and leaves 200, the ticket
// level also costs 100 and leaves 100, and the next level of either costs 155, so the remaining
// money buys nothing more.
TEST_F(OverlayTest, BuyingABusLevelPaysRaisesAndRefreshes) {
  int seatUpgrades = 0;
  auto& listener = Create("seat listener").AddComponent<Vantor::Vantor_EventListener>();
  listener.Response.push_back([&] { ++seatUpgrades; });
  // The listener joins the same event object that the overlay raises, so the counter shows that
  // one purchase raises it exactly once and a refused purchase not at all.
  cm->seatUpgrade->Register(listener);

  character->GetMoney(300);
  EXPECT_EQ(Label(cm->moneyText), "300");  // the moneyUIUpdate listener refreshed it
  cm->openUpgrade->Click();
  // Longer than the 0.2 s fade, so the purchases are made on a fully open panel.
  AdvanceSeconds(0.25);
  cm->busUpgrade->Click();
  EXPECT_EQ(character->myMoney, 200);
  EXPECT_EQ(character->busLevel, 2);
  EXPECT_EQ(seatUpgrades, 1);
  EXPECT_EQ(Label(cm->moneyText), "200");
  EXPECT_EQ(Label(cm->busUpgradeLevel), "Level 2");
  EXPECT_EQ(Label(cm->busUpgradePrice), "155");

  cm->ticketUpgrade->Click();
  EXPECT_EQ(character->myMoney, 100);
  EXPECT_EQ(character->ticketPriceUpgrade, 2);
  EXPECT_EQ(Label(cm->ticketPrice), "7");
  EXPECT_EQ(Label(cm->ticketPriceLevel), "Level 2");
  // 100 left buys neither a bus level (155) nor a ticket level (155).
  EXPECT_FALSE(cm->busUpgrade->interactable);
  EXPECT_FALSE(cm->ticketUpgrade->interactable);

  // Called directly (not through the button), an unaffordable purchase takes nothing.
  cm->UpgradeSeat();
  cm->UpgradeTicket();
  EXPECT_EQ(character->myMoney, 100);
  EXPECT_EQ(character->busLevel, 2);
  EXPECT_EQ(seatUpgrades, 1);
}

TEST_F(OverlayTest, UpgradePanelFadesInTakesTouchesAndFadesOut) {
  cm->openUpgrade->Click();
  EXPECT_FALSE(Shown(cm->openUpgrade));
  EXPECT_TRUE(Shown(cm->closeUpgrade));
  EXPECT_TRUE(cm->upgradePanel->blocksRaycasts);
  AdvanceSeconds(0.1);
  // Halfway through the fade. The wide bounds only ask that it is under way, so the exact curve
  // and the frame steps do not matter.
  EXPECT_GT(cm->upgradePanel->alpha, 0.2f);
  EXPECT_LT(cm->upgradePanel->alpha, 0.8f);
  // Together with the 0.1 s above this makes 0.22 s, just past the end of the fade.
  AdvanceSeconds(0.12);
  EXPECT_EQ(cm->upgradePanel->alpha, 1);
  EXPECT_TRUE(TakesTouches(cm->upgradePanel));

  cm->closeUpgrade->Click();
  EXPECT_FALSE(Shown(cm->closeUpgrade));
  EXPECT_FALSE(cm->upgradePanel->blocksRaycasts);
  // No time has passed since the click, so the fade out has yet to run, but a press already misses
  // the panel.
  EXPECT_FALSE(TakesTouches(cm->upgradePanel));
  AdvanceSeconds(0.22);
  EXPECT_EQ(cm->upgradePanel->alpha, 0);
  EXPECT_FALSE(Shown(cm->openUpgrade));  // opened again from the garage
}

TEST_F(OverlayTest, SettingsPanelMutesAndOpensThePolicyPages) {
  std::vector<std::string> opened;
  // Records the addresses in click order instead of handing them to a browser.
  engine::Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
  // The sound and policy buttons are not fields of CanvasManager, so they are found by their
  // object names in the scene.
  auto button = [](const char* name) { return engine::Scene::Find(name)->GetComponent<engine::Button>(); };

  cm->settingsButton->Click();
  EXPECT_FALSE(Shown(cm->settingsButton));
  AdvanceSeconds(0.22);
  EXPECT_EQ(cm->settingsPanel->alpha, 1);
  EXPECT_TRUE(TakesTouches(cm->settingsPanel));

  EXPECT_TRUE(engine::AudioListener::audible());
  button("MuteButton")->Click();
  EXPECT_FALSE(engine::AudioListener::audible());
  // The second click has to undo the first, which shows that the button toggles and does not just
  // mute.
  button("MuteButton")->Click();
  EXPECT_TRUE(engine::AudioListener::audible());

  button("TermsButton")->Click();
  button("PrivacyButton")->Click();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://www.vantorgames.com/terms-of-service",
                                              "https://www.vantorgames.com/privacy-policy/"}));

  cm->settingsButtonClose->Click();
  EXPECT_TRUE(Shown(cm->settingsButton));
  EXPECT_FALSE(cm->settingsPanel->blocksRaycasts);
  AdvanceSeconds(0.22);
  EXPECT_EQ(cm->settingsPanel->alpha, 0);
}

TEST_F(OverlayTest, TheSoundButtonShowsItsStateAndTheStateLastsAcrossRuns) {
  auto* toggle = engine::Scene::Find("MuteButton")->GetComponent<engine::Button>();
  auto* label = engine::Scene::Find("MuteLabel")->GetComponent<engine::Text>();
  EXPECT_EQ(label->text, "Sound: on");
  cm->settingsButton->Click();
  toggle->Click();
  EXPECT_FALSE(engine::AudioListener::audible());
  EXPECT_EQ(label->text, "Sound: off");
  Frame();  // stored settings are written at the end of the frame

  // Begins a new run that keeps the stored settings. The scenes are registered and loaded again,
  // and the objects are looked up anew because cm, toggle and label were found in the previous
  // run.
  Restart();
  game::RegisterScenes(runtime().scenes());
  runtime().scenes().LoadSceneNow("game");
  Frame();
  EXPECT_FALSE(engine::AudioListener::audible()) << "the next run starts muted";
  EXPECT_EQ(engine::Scene::Find("MuteLabel")->GetComponent<engine::Text>()->text, "Sound: off");
  engine::Scene::FindWithTag("GameController")->GetComponent<CanvasManager>()->settingsButton->Click();
  // A single click must make the sound audible, which shows that the toggle starts from the
  // restored state and not from a default of on.
  engine::Scene::Find("MuteButton")->GetComponent<engine::Button>()->Click();
  EXPECT_TRUE(engine::AudioListener::audible());
  EXPECT_EQ(engine::Scene::Find("MuteLabel")->GetComponent<engine::Text>()->text, "Sound: on");
}

TEST_F(OverlayTest, TheGaragePadSaysItOpensTheUpgrades) {
  // The overlay's Upgrade button goes for good once the panel was closed: the garage is the way
  // back, and its pad says so where the player sees it.
  engine::GameObject* garage = engine::Scene::Find("GaragePad");
  ASSERT_NE(garage, nullptr);
  auto* label = garage->GetComponentInChildren<engine::Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->isActiveAndEnabled());
  EXPECT_EQ(label->canvas(), nullptr) << "a label in the world, on the pad";
  // Only the word has to appear, with this capital letter; the rest of the caption is free to
  // change.
  EXPECT_NE(label->text.find("Upgrade"), std::string::npos) << label->text;
}

TEST_F(OverlayTest, LabelsFollowTheSceneEvents) {
  // The scene's events, as its listeners hold them.
  auto event = [](const char* name) {
    // A listener object is named after its event, so "moneyUpdate" is looked up as
    // GameEventListeners/moneyUpdateListener.
    auto* object = engine::Scene::Find(std::string("GameEventListeners/") + name + "Listener");
    EXPECT_NE(object, nullptr) << name;
    return object->GetComponent<Vantor::Vantor_EventListener>()->myEvent;
  };

  character->myMoney = 640;
  // 640 + 1000 = 1640, and the label has to follow without a refresh call from the test.
  cm->HackMoney();
  EXPECT_EQ(Label(cm->moneyText), "1640");

  // A district coin paid elsewhere (moneyUpdate); an upgrade bought on a pad (seatUpgrade,
  // moneyUpgrade).
  character->myMoney = 12;
  event("moneyUpdate")->Raise();
  EXPECT_EQ(Label(cm->moneyText), "12");
  // The level is written directly, so it is the raise on the next line that has to bring the new
  // level and price to the labels.
  character->busLevel = 4;
  event("seatUpgrade")->Raise();
  EXPECT_EQ(Label(cm->busUpgradeLevel), "Level 4");
  EXPECT_EQ(Label(cm->busUpgradePrice), "319");
  character->ticketPriceUpgrade = 10;
  event("moneyUpgrade")->Raise();
  EXPECT_EQ(Label(cm->ticketPricePrice), "MAX");

  // The experience bar follows after every frame.
  for (int i = 0; i < 19; ++i) character->AddExperience(5);
  Frame();
  // The experience starts at 1 and 19 steps of 5 add 95, which gives 96 of 100.
  EXPECT_FLOAT_EQ(cm->dBar->fillAmount, 96.0f / 100.0f);
  character->AddExperience(5);
  Frame();
  // Another 5 points make 101, which passes the 100 needed: the driver level rises and the bar is
  // back at 1 of 100.
  EXPECT_FLOAT_EQ(cm->dBar->fillAmount, 1.0f / 100.0f);
  EXPECT_EQ(Label(cm->dSkillText), "1");  // the label waits for the next refresh
  cm->UpdateUI();
  EXPECT_EQ(Label(cm->dSkillText), "2");
}

// An overlay in a scene without a progress holder or a player reports it and does nothing.
class OverlayAloneTest : public engine::testing::EngineTest {};

// The component is added by hand, so no scene has set its labels, panels, buttons, events or audio
// listener. The calls below must get through without them.
TEST_F(OverlayAloneTest, WithoutAProgressHolderItLogsAndStaysQuiet) {
  auto& cm = Create("Canvas").AddComponent<CanvasManager>();
  Frame();
  EXPECT_EQ(log().Count("CanvasManager: no Character in the scene"), 1);
  cm.UpdatePrice();
  cm.UpdateMoneyUI();
  cm.OpenUpgradePanel();
  cm.UpgradeSeat();
  cm.HackMoney();
  cm.MusicToggle();
  Frame(3);
  // One toggle gives one message, and the three further frames add none.
  EXPECT_EQ(log().Count("CanvasManager: no audio listener to switch"), 1);
}

}  // namespace
