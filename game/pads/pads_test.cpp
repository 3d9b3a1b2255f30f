/*
 * Exercises the money pads by building small scenes, calling trigger and button entry points by
 * hand and stepping time with Frame and AdvanceSeconds before reading money, labels, panels and
 * barriers. The fixtures derive from PadsTest, whose Character holds the balance and district
 * state that the pads read and change. Components that need their fields early are configured on
 * inactive objects and activated afterwards, and a frame passes where a component has to look
 * something up first. Objects expected to disappear are watched through Ref, which turns false
 * once its object is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/prefab.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/overlay/canvas_manager.h"
#include "game/pads/city_opener.h"
#include "game/pads/city_opener_trigger.h"
#include "game/pads/flying_money.h"
#include "game/pads/garage_options.h"
#include "game/pads/money_sprite_launch.h"
#include "game/pads/test_chunk.h"
#include "game/pads/test_chunk_activator.h"
#include "game/pads/ticket_price_upgrade_panel.h"
#include "game/pads/tile_status.h"
#include "game/pads/town_hall_update.h"
#include "game/progress/character.h"
#include "toolkit/events/vantor_event_listener.h"
#include "toolkit/events/vantor_game_event.h"

namespace {

// A scene with a progress holder (districts 3 to 5 each one object) and the player's bus.
class PadsTest : public engine::testing::EngineTest {
 public:
  // The district objects are registered while the holder is inactive, so the lists are complete
  // before Character becomes active. Each list gets one object, so a test can read index 0 to see
  // whether a district has appeared.
  PadsTest() {
    auto& obj = Create("Progress");
    obj.SetActive(false);
    auto& c = obj.AddComponent<Character>();
    c.cityThree.push_back(&Create("district3"));
    c.cityFour.push_back(&Create("district4"));
    c.cityFive.push_back(&Create("district5"));
    obj.SetActive(true);
    character = &c;

    // The Player tag sets the bus apart from the car. The car has the same collider type but is
    // given no tag, so it serves as the visitor that pads must ignore.
    auto& bus = Create("Bus");
    bus.SetTag("Player");
    player = &bus.AddComponent<engine::BoxCollider>();
    auto& car = Create("Car");
    stranger = &car.AddComponent<engine::BoxCollider>();
  }

  engine::CanvasGroup& Panel(const std::string& name) {
    return Create(name).AddComponent<engine::CanvasGroup>();
  }
  engine::Text& Label(const std::string& name) { return Create(name).AddComponent<engine::Text>(); }
  engine::Button& ButtonNamed(const std::string& name) { return Create(name).AddComponent<engine::Button>(); }

  Character* character = nullptr;
  engine::Collider* player = nullptr;
  engine::Collider* stranger = nullptr;
};

// --- District opener ------------------------------------------------------------------------

class CityOpenerTest : public PadsTest {
 public:
  // The opener's fields are assigned before the root is activated. The zone is handed no opener;
  // it sits under the root and has to find it in its first update.
  CityOpenerTest() {
    auto& root = Create("Opener3");
    root.SetActive(false);
    opener = &root.AddComponent<CityOpener>();
    opener->toAccess = CityEnumSelect::cityThree;
    panel = &Panel("opener panel");
    opener->myCanvas = panel;
    coins = &Label("coins");
    opener->coinText = coins;
    barrier = &Create("barrier");
    opener->destroyAfterUnlock.push_back(barrier);
    opener->moneyUpdate = moneyUpdate;
    auto& zoneObj = Create("zone", &root.transform());
    zone = &zoneObj.AddComponent<CityOpenerTrigger>();
    zone->toCity = 3;
    root.SetActive(true);
    Frame(1);  // first updates: the zone finds its opener, the opener hides its panel
  }

  // n physics steps of the player standing in the zone; counts the sprite launches (the opener
  // starts its sprite count over at each launch).
  void Stay(int n) {
    // A launch shows as modNumber dropping to 0 from another value. Without the test on before, a
    // step that merely leaves the count at 0 would be taken for a launch.
    for (int i = 0; i < n; ++i) {
      int before = opener->modNumber;
      zone->OnTriggerStay(*player);
      if (opener->modNumber == 0 && before != 0) ++sprites;
    }
  }

  CityOpener* opener = nullptr;
  CityOpenerTrigger* zone = nullptr;
  engine::CanvasGroup* panel = nullptr;
  engine::Text* coins = nullptr;
  engine::GameObject* barrier = nullptr;
  std::shared_ptr<Vantor::Vantor_GameEvent> moneyUpdate =
      std::make_shared<Vantor::Vantor_GameEvent>("moneyUpdate");
  // Adds up over all Stay calls of a test, so checks after a second visit expect the total of
  // both.
  int sprites = 0;
};

TEST_F(CityOpenerTest, PaysOneCoinPerStepAfterTheDelayWhileTheMoneyLasts) {
  character->myMoney = 150;
  EXPECT_EQ(opener->toAccesCityNumber, 3);
  EXPECT_EQ(panel->alpha, 0);

  zone->OnTriggerEnter(*player);
  // 0.3 s is longer than the fade, so the opacity has settled at exactly 1 when it is read.
  AdvanceSeconds(0.3);
  EXPECT_EQ(panel->alpha, 1);
  EXPECT_EQ(coins->text, "200");

  Stay(40);
  EXPECT_EQ(character->myMoney, 150) << "the first 40 steps are the delay";
  EXPECT_EQ(character->yellowCity, 200);

  // The 40 steps before used up the delay, so all 150 steps pay: the balance drops to 0, 200 - 150
  // = 50 remains, and 150 / 10 gives 15 sprites.
  Stay(150);
  EXPECT_EQ(character->myMoney, 0);
  EXPECT_EQ(character->yellowCity, 50);
  EXPECT_EQ(coins->text, "50");
  EXPECT_EQ(sprites, 15) << "one flying sprite per ten payments";

  // Without money a step pays nothing and opens nothing; the panel keeps the remaining cost.
  Stay(20);
  EXPECT_EQ(character->yellowCity, 50);
  EXPECT_EQ(character->city3, 0);
  EXPECT_EQ(coins->text, "50");

  // The remaining cost is in the save file.
  Restart();
  // The fixture's character pointer is not used after the restart. The fresh Character has to load
  // the 50 and the 0 by itself.
  auto& obj = Create("Progress");
  auto& again = obj.AddComponent<Character>();
  EXPECT_EQ(again.yellowCity, 50);
  EXPECT_EQ(again.myMoney, 0);
}

TEST_F(CityOpenerTest, TheSpriteCountCarriesOverBetweenVisitsAndLeavingRestartsTheDelay) {
  character->myMoney = 1000;
  zone->OnTriggerEnter(*player);
  // 40 delay steps and 15 payments: 200 - 15 = 185. The tenth payment launches the first sprite,
  // and 5 payments are left over towards the next.
  Stay(40 + 15);
  EXPECT_EQ(character->yellowCity, 185);
  EXPECT_EQ(sprites, 1);
  zone->OnTriggerExit(*player);
  AdvanceSeconds(0.3);
  EXPECT_EQ(panel->alpha, 0);

  zone->OnTriggerEnter(*player);
  Stay(40);
  EXPECT_EQ(character->yellowCity, 185) << "the delay starts over";
  // The 5 payments left from the first visit plus these 4 make 9, one short of a launch. The next
  // step is the tenth and brings the cost to 185 - 5 = 180.
  Stay(4);
  EXPECT_EQ(sprites, 1);
  Stay(1);
  EXPECT_EQ(sprites, 2) << "the 20th payment over both visits throws a sprite";
  EXPECT_EQ(character->yellowCity, 180);

  // Other colliders neither count nor pay.
  for (int i = 0; i < 100; ++i) zone->OnTriggerStay(*stranger);
  // A hundred steps go well past the 40-step delay, so a stranger who counted would have paid by
  // now.
  EXPECT_EQ(character->yellowCity, 180);
}

TEST_F(CityOpenerTest, OpensOnceAtTheLastCoinAndNeverCountsTheDistrictAgain) {
  character->myMoney = 1000;
  character->tileCount = 1;
  int updates = 0;
  auto& listenerObj = Create("listener");
  // The event is assigned while the listener is inactive, so it is in place when the listener
  // becomes active.
  listenerObj.SetActive(false);
  auto& listener = listenerObj.AddComponent<Vantor::Vantor_EventListener>();
  listener.myEvent = moneyUpdate;
  listener.Response.push_back([&] { ++updates; });
  listenerObj.SetActive(true);

  zone->OnTriggerEnter(*player);
  // 40 delay steps plus 199 payments leave one coin of the 200, so the district must still be
  // closed.
  Stay(239);
  EXPECT_EQ(character->city3, 0);
  EXPECT_EQ(character->yellowCity, 1);
  Stay(1);  // 240 steps after entering
  EXPECT_EQ(character->city3, 1);
  EXPECT_EQ(character->yellowCity, 0);
  EXPECT_EQ(character->myMoney, 800);
  EXPECT_EQ(character->tileCount, 2);
  // The event is raised once per coin paid, with no extra raise for the opening.
  EXPECT_EQ(updates, 200);
  EXPECT_TRUE(character->cityThree[0]->activeSelf()) << "the district's objects appear";

  // The zone may outlive the barriers: staying on must not pay or count the district again.
  Stay(300);
  EXPECT_EQ(character->tileCount, 2);
  EXPECT_EQ(character->myMoney, 800);
  // A direct purchase call, without the zone or its delay, must not count an open district again
  // either.
  opener->BuyCity();
  EXPECT_EQ(character->tileCount, 2);

  // The Refs are taken while both objects still exist, since the raw pointers must not be followed
  // once the objects are destroyed.
  engine::Ref<engine::GameObject> barrierRef = barrier;
  engine::Ref<engine::GameObject> panelRef = &panel->gameObject();
  Frame(1);
  EXPECT_FALSE(barrierRef) << "barriers are destroyed";
  AdvanceSeconds(0.1);
  EXPECT_FALSE(panelRef) << "the panel goes 0.05 s later";
}

TEST_F(CityOpenerTest, EachDistrictCountsOneTile) {
  character->myMoney = 10'000;
  character->tileCount = 1;
  // Pointers to members let one loop check the cost and open flag that belong to each district.
  struct Case {
    CityEnumSelect district;
    int number;
    std::int32_t Character::*remaining;
    std::int32_t Character::*open;
  } cases[] = {
      {CityEnumSelect::cityThree, 3, &Character::yellowCity, &Character::city3},
      {CityEnumSelect::cityFour, 4, &Character::orangeCity, &Character::city4},
      {CityEnumSelect::cityFive, 5, &Character::pinkCity, &Character::city5},
  };
  int expectedTiles = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    auto& obj = Create("opener");
    obj.SetActive(false);
    auto& o = obj.AddComponent<CityOpener>();
    o.toAccess = c.district;
    obj.SetActive(true);
    Frame(1);
    // Read before paying starts, because the same field counts down to 0 in the loop.
    const std::int32_t cost = character->*c.remaining;
    // 40 calls go to the delay and cost calls to payments, which leaves 10 calls after the
    // opening. For a cost of 200 that is 250 calls, and the last 10 must change nothing.
    for (int i = 0; i < cost + 50; ++i) o.TakeCityStatus(c.number);
    EXPECT_EQ(character->*c.open, 1);
    EXPECT_EQ(character->*c.remaining, 0);
    EXPECT_EQ(character->tileCount, ++expectedTiles);
  }
  // The costs of districts 3, 4 and 5 in table order. A coin taken after an opening would break
  // this sum.
  EXPECT_EQ(character->myMoney, 10'000 - 200 - 500 - 300);
}

TEST_F(CityOpenerTest, AnOpenDistrictLosesPanelAndBarriersAtStart) {
  // District 4 is marked open before its opener exists, so the opener meets a bought district when
  // it becomes active and no payment is involved.
  character->ChunkSave(4, 1);
  auto& root = Create("Opener4");
  root.SetActive(false);
  auto& o = root.AddComponent<CityOpener>();
  o.toAccess = CityEnumSelect::cityFour;
  auto& p = Panel("panel4");
  o.myCanvas = &p;
  auto& wall = Create("wall4");
  o.destroyAfterUnlock.push_back(&wall);
  root.SetActive(true);
  engine::Ref<engine::GameObject> wallRef = &wall, panelRef = &p.gameObject();
  AdvanceSeconds(0.2);
  EXPECT_FALSE(wallRef);
  EXPECT_FALSE(panelRef);
  // The fixture's opener for district 3 runs in the same scene, so this catches an opener that
  // reacts to the wrong district.
  EXPECT_TRUE(barrier != nullptr && engine::Ref<engine::GameObject>(barrier)) << "district 3 is still closed";
}

// --- Flying money ---------------------------------------------------------------------------

class FlyingMoneyTest : public PadsTest {
 public:
  // The prefab is a name plus a function that fills the new root. Setting isSprite in that
  // function makes each copy a sprite as soon as it is built.
  engine::Prefab SpritePrefab() {
    return {"MoneySprite",
            [](engine::GameObject& root) { root.AddComponent<FlyingMoney>().isSprite = true; }};
  }
};

TEST_F(FlyingMoneyTest, ALaunchedSpriteFliesToItsTargetUnderTheLauncherAndIsGoneAfterOneSecond) {
  auto& launcher = Create("launcher");
  auto& target = Create("target");
  target.transform().SetPosition({100, 50, 0});
  engine::GameObject* copy = MoneySpriteLaunch(SpritePrefab(), &launcher.transform(), &target.transform());
  ASSERT_NE(copy, nullptr);
  engine::Ref<engine::GameObject> ref = copy;
  EXPECT_EQ(copy->transform().parent(), &launcher.transform());
  // The distance at launch is the yardstick for the check below: after 0.5 s of the one-second
  // life, less than half of it may be left.
  const float start = engine::Vector3::Distance(copy->transform().position(), target.transform().position());
  AdvanceSeconds(0.5);
  ASSERT_TRUE(ref);
  EXPECT_LT(engine::Vector3::Distance(copy->transform().position(), target.transform().position()),
            start * 0.5f);
  // Brings the total to 1.1 s, just past the sprite's life.
  AdvanceSeconds(0.6);
  EXPECT_FALSE(ref);

  // An empty prefab has nothing to copy, and the launch reports that with null.
  EXPECT_EQ(MoneySpriteLaunch(engine::Prefab{}, &launcher.transform(), &target.transform()), nullptr);
}

TEST_F(FlyingMoneyTest, AMoneyEffectFliesToTheCounterByItselfAndDiesAfterItsLifetime) {
  auto& counter = Create("counter");
  counter.SetTag("Money");
  counter.transform().SetPosition({0, 200, 0});
  auto& effect = Create("effect");
  effect.transform().SetPosition({0, 0, 0});
  auto& money = effect.AddComponent<FlyingMoney>();
  // A lifetime of 0.5 s puts the two waits of 0.3 s on either side of its end: the effect is alive
  // after the first and gone after the second.
  money.destTime = 0.5f;
  engine::Ref<engine::GameObject> ref = &effect;
  Frame(1);
  // No target was assigned; the effect found the counter by its Money tag during the first frame.
  EXPECT_EQ(money.toTarget.get(), &counter.transform());
  AdvanceSeconds(0.3);
  ASSERT_TRUE(ref);
  // The climb is 200 units, so a height above 100 means that more than half of it is done.
  EXPECT_GT(effect.transform().position().y, 100);
  AdvanceSeconds(0.3);
  EXPECT_FALSE(ref);
}

TEST_F(FlyingMoneyTest, ASpriteWaitsForStartFly) {
  auto& counter = Create("counter");
  counter.SetTag("Money");
  auto& sprite = Create("sprite");
  auto& money = sprite.AddComponent<FlyingMoney>();
  // Set before any frame passes, because the first frame is when an effect that is not a sprite
  // looks for its target.
  money.isSprite = true;
  // Longer than the one second a launched sprite lives. Although a tagged counter is in the scene,
  // an unlaunched sprite must neither pick it as target nor expire.
  AdvanceSeconds(1.5);
  EXPECT_FALSE(money.toTarget);
  EXPECT_FALSE(money.isFollow);
  EXPECT_TRUE(engine::Ref<engine::GameObject>(&sprite)) << "a sprite's life is its launcher's business";
}

// --- Upgrade pads ---------------------------------------------------------------------------

TEST_F(PadsTest, UpgradePadsSellOnlyWhatTheMoneyCoversBelowTheTopLevel) {
  // Each pad is tried with the exact price, with one coin too few, at the last level that can be
  // left, and at level 10 with far more money than needed, so that the last refusal can only come
  // from the cap.
  struct Case {
    bool bus;
    std::int32_t level;
    std::int64_t money;
    bool interactable;
  } cases[] = {
      {true, 1, 100, true},  {true, 1, 99, false},  {true, 9, 1410, true},  {true, 10, 1'000'000, false},
      {false, 1, 100, true}, {false, 1, 99, false}, {false, 9, 1410, true}, {false, 10, 1'000'000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bus ? "bus " : "ticket ") + std::to_string(c.level) + " " +
                 std::to_string(c.money));
    auto& panel = Panel("pad panel");
    auto& button = ButtonNamed("buy");
    auto& label = Label("price");
    // A new event for each case keeps listeners from earlier cases, which are not removed here,
    // from hearing this purchase.
    auto event = std::make_shared<Vantor::Vantor_GameEvent>();
    int raised = 0;
    auto& listenerObj = Create("listener");
    listenerObj.SetActive(false);
    auto& listener = listenerObj.AddComponent<Vantor::Vantor_EventListener>();
    listener.myEvent = event;
    listener.Response.push_back([&] { ++raised; });
    listenerObj.SetActive(true);

    // The trigger calls go through Behaviour, while UpgradeSeat is called on the concrete pad, so
    // the purchase is kept as a function that both branches can fill.
    engine::Behaviour* pad = nullptr;
    std::function<void()> buy;
    if (c.bus) {
      auto& p = Create("town hall").AddComponent<TownHallUpdate>();
      p.myUpgradeCanvas = &panel;
      p.seatUpgradeButton = &button;
      p.moneyText = &label;
      p.seatUpgrade = event;
      character->busLevel = c.level;
      pad = &p;
      // The capture refers to the component, not to a local copy, so the function stays usable
      // after this block ends.
      buy = [&p] { p.UpgradeSeat(); };
    } else {
      auto& p = Create("ticket pad").AddComponent<TicketPriceUpgradePanel>();
      p.myUpgradeCanvas = &panel;
      p.seatUpgradeButton = &button;
      p.moneyText = &label;
      p.moneyUpgrade = event;
      character->ticketPriceUpgrade = c.level;
      pad = &p;
      buy = [&p] { p.UpgradeSeat(); };
    }
    character->myMoney = c.money;
    // Set by hand, so the opacity of 1 read after entering must come from the fade.
    panel.alpha = 0;
    Frame(1);
    pad->OnTriggerEnter(*stranger);
    EXPECT_EQ(label.text, "") << "only the player's bus opens a pad";
    pad->OnTriggerEnter(*player);
    AdvanceSeconds(0.25);
    EXPECT_EQ(panel.alpha, 1);
    EXPECT_EQ(button.interactable, c.interactable);
    // The prices at levels 1, 9 and 10. At the top level the label still shows 1858, although
    // nothing is for sale there.
    const std::int32_t price = c.level == 1 ? 100 : (c.level == 9 ? 1410 : 1858);
    EXPECT_EQ(label.text, std::to_string(price));

    buy();
    const std::int32_t level = c.bus ? character->busLevel : character->ticketPriceUpgrade;
    // The successful cases hold exactly the price, so the balance ends at 0 and the button must
    // switch off: 100 - 100 at level 1, 1410 - 1410 at level 9, where the purchase also reaches
    // the cap.
    if (c.interactable) {
      EXPECT_EQ(level, c.level + 1);
      EXPECT_EQ(character->myMoney, c.money - price);
      EXPECT_EQ(raised, 1);
      EXPECT_FALSE(button.interactable) << "the panel was refreshed after the purchase";
    } else {
      EXPECT_EQ(level, c.level);
      EXPECT_EQ(character->myMoney, c.money) << "no purchase beyond the balance or the cap";
      EXPECT_EQ(raised, 0);
    }
    pad->OnTriggerExit(*player);
    AdvanceSeconds(0.25);
    EXPECT_EQ(panel.alpha, 0);
  }
}

TEST_F(PadsTest, TheGarageOpensAndClosesTheOverlaysUpgradePanel) {
  // The garage is not handed the overlay. It has to find it through the tagged controller, under
  // which the overlay sits.
  auto& controller = Create("GameController");
  controller.SetTag("GameController");
  auto& overlayObj = Create("overlay", &controller.transform());
  overlayObj.SetActive(false);
  auto& overlay = overlayObj.AddComponent<CanvasManager>();
  auto& upgrade = Panel("upgrade panel");
  overlay.upgradePanel = &upgrade;
  overlayObj.SetActive(true);
  auto& garage = Create("garage").AddComponent<GarageOptions>();
  Frame(1);
  ASSERT_EQ(garage.canvasManager.get(), &overlay);

  garage.OnTriggerEnter(*player);
  AdvanceSeconds(0.25);
  EXPECT_EQ(upgrade.alpha, 1);
  garage.OnTriggerExit(*player);
  AdvanceSeconds(0.25);
  EXPECT_EQ(upgrade.alpha, 0);
}

// --- Tiles ----------------------------------------------------------------------------------

class TileTest : public PadsTest {
 public:
  // Panels, buttons, labels, pieces and barriers share the indexes 0 to 2, which stand for
  // districts 3 to 5. The pieces start inactive, which is how the status pass recognises tiles
  // that are not bought.
  TileTest() {
    auto& obj = Create("tiles");
    obj.SetActive(false);
    tiles = &obj.AddComponent<TileStatus>();
    tiles->connectedTiles1 = 3;
    tiles->connectedTiles2 = 4;
    tiles->connectedTiles3 = 5;
    for (int i = 0; i < 3; ++i) {
      tiles->myCanvas.push_back(&Panel("tile panel " + std::to_string(i)));
      tiles->buyButtons.push_back(&ButtonNamed("tile buy " + std::to_string(i)));
      tiles->coinText.push_back(&Label("tile price " + std::to_string(i)));
      auto& piece = Create("tile piece " + std::to_string(i));
      piece.SetActive(false);
      tiles->unlockedTiles.push_back(&piece);
      barriers[i] = &Create("tile barrier " + std::to_string(i)).AddComponent<engine::BoxCollider>();
    }
    tiles->barriersOne.push_back(barriers[0]);
    tiles->barriersTwo.push_back(barriers[1]);
    tiles->barriersThree.push_back(barriers[2]);
    obj.SetActive(true);
    auto& zoneObj = Create("tile zone 1");
    zone = &zoneObj.AddComponent<TestChunkActivator>();
    zone->testChunk = tiles;
    // The zone serves the middle tile, so a mix-up between tile indexes shows in the checks.
    zone->which = 1;
    Frame(1);
  }
  TileStatus* tiles = nullptr;
  TestChunkActivator* zone = nullptr;
  engine::BoxCollider* barriers[3] = {};
};

TEST_F(TileTest, ATileIsSoldAtTheTilePriceWithoutCountingATile) {
  character->tileCount = 1;
  character->myMoney = 100;
  zone->OnTriggerEnter(*player);
  AdvanceSeconds(0.25);
  EXPECT_EQ(tiles->myCanvas[1]->alpha, 1);
  EXPECT_EQ(tiles->myCanvas[0]->alpha, 0);
  // Only panel 1 was opened, but prices and buttons are refreshed for the whole group.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tiles->coinText[i]->text, "100");
    EXPECT_TRUE(tiles->buyButtons[i]->interactable);
  }

  // Index 1 is connected to district 4, so this sets city4 and shows that district's object. The
  // price of 100 uses up the balance.
  tiles->UnlockedChunk(1);
  EXPECT_EQ(character->myMoney, 0);
  EXPECT_EQ(character->tileCount, 1);
  EXPECT_EQ(character->city4, 1);
  EXPECT_TRUE(character->cityFour[0]->activeSelf());
  EXPECT_FALSE(barriers[1]->enabled());
  EXPECT_TRUE(barriers[0]->enabled());
  EXPECT_FALSE(tiles->myCanvas[1]->gameObject().activeSelf());

  // No money left: the buttons are off and a stale press buys nothing.
  zone->OnTriggerExit(*player);
  // Buttons are refreshed only when a panel is activated, so one has to be opened again before the
  // empty balance shows.
  tiles->ActivateCanvas(0);
  EXPECT_FALSE(tiles->buyButtons[0]->interactable);
  tiles->UnlockedChunk(0);
  EXPECT_EQ(character->city3, 0);
  EXPECT_TRUE(barriers[0]->enabled());
  // Indexes outside 0..2 do nothing.
  character->myMoney = 1000;
  // With 1000 in hand the price is covered, so only the index can stop these calls.
  tiles->UnlockedChunk(3);
  tiles->UnlockedChunk(-1);
  EXPECT_EQ(character->myMoney, 1000);
}

TEST_F(TileTest, ChunkStatusLiftsTheBarriersOfBoughtTilesHalfASecondLater) {
  // The active piece alone marks tile 2 as bought; no sale takes place in this test.
  tiles->unlockedTiles[2]->SetActive(true);
  tiles->MyChunkStatus();
  // The checks fall at 0.4 s and 0.6 s, on either side of the delay's end.
  AdvanceSeconds(0.4);
  EXPECT_TRUE(barriers[2]->enabled());
  AdvanceSeconds(0.2);
  EXPECT_FALSE(barriers[2]->enabled());
  EXPECT_FALSE(barriers[2]->gameObject().activeSelf());
  EXPECT_FALSE(tiles->myCanvas[2]->gameObject().activeSelf());
  EXPECT_TRUE(barriers[0]->enabled());
  EXPECT_TRUE(tiles->myCanvas[0]->gameObject().activeSelf());
}

TEST_F(PadsTest, AFixedPriceChunkCostsFiveHundred) {
  // 499 is one coin short of the price and 500 covers it exactly.
  for (std::int64_t money : {499, 500}) {
    SCOPED_TRACE(money);
    auto& obj = Create("chunk");
    obj.SetActive(false);
    auto& chunk = obj.AddComponent<TestChunk>();
    chunk.whichChunk1 = 5;
    chunk.whichChunk2 = 4;
    auto& wall = Create("wall").AddComponent<engine::BoxCollider>();
    chunk.colBarriers.push_back(&wall);
    auto& p0 = Panel("chunk panel 0");
    auto& p1 = Panel("chunk panel 1");
    chunk.myCanvass = {&p0, &p1};
    auto& piece0 = Create("piece 0");
    piece0.SetActive(false);
    auto& piece1 = Create("piece 1");
    piece1.SetActive(false);
    chunk.unlockedChunk = {&piece0, &piece1};
    auto& buy = ButtonNamed("chunk buy");
    chunk.buyButtons = {&buy};
    obj.SetActive(true);
    Frame(1);
    character->myMoney = money;
    // Cleared so that a 1 after the purchase must come from this case's sale.
    character->city5 = 0;

    // Panel 1 is opened but piece 0 is bought. One price governs the buttons whichever panel
    // shows, and the purchase must take both panels away.
    chunk.ActivateCanvas(1);
    AdvanceSeconds(0.25);
    EXPECT_EQ(p1.alpha, 1);
    EXPECT_EQ(buy.interactable, money >= 500);
    chunk.UnlockedChunk(0);
    if (money < 500) {
      EXPECT_EQ(character->myMoney, 499);
      EXPECT_TRUE(wall.enabled());
      EXPECT_FALSE(piece0.activeSelf());
      EXPECT_EQ(character->city5, 0);
    } else {
      EXPECT_EQ(character->myMoney, 0);
      EXPECT_FALSE(wall.enabled());
      EXPECT_TRUE(piece0.activeSelf());
      EXPECT_FALSE(p0.gameObject().activeSelf());
      EXPECT_FALSE(p1.gameObject().activeSelf());
      EXPECT_EQ(character->city5, 1);

      // At the next scene event the bought chunk tidies up and removes itself.
      engine::Ref<TestChunk> ref = &chunk;
      // Piece 0 is active by now, which is the condition for the tidying. The frame lets the
      // removal of the component take effect.
      chunk.MyChunkStatus();
      Frame(1);
      EXPECT_FALSE(ref);
    }
  }
}

}  // namespace
