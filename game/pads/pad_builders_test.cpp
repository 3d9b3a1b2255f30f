/*
 * Runs the built pads in a small scene with real physics steps, a bus and a progress holder, and
 * checks the money, levels and objects that result. The fixture makes the road, canvas and
 * joystick; each test builds its pads, adds a bus where it needs one and steps time. Exact step
 * counts and prices are asserted, so changes to payment timing or price formulas show up here.
 */
#include "game/pads/pad_builders.h"

#include <gtest/gtest.h>

#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/joystick.h"
#include "engine/ui/text.h"
#include "game/pads/city_opener.h"
#include "game/pads/money_sprite_launch.h"
#include "game/pads/tile_status.h"
#include "game/progress/character.h"
#include "game/vehicles/vehicle_builders.h"
#include "toolkit/events/vantor_game_event.h"

namespace {

// The built pieces in a small city: a road, the progress holder, an overlay canvas, the bus.
class PadBuildersTest : public engine::testing::EngineTest {
 public:
  // The progress object is inactive while Character is added, so its district list is filled
  // before the component starts.
  PadBuildersTest() {
    auto& progress = Create("Progress");
    progress.SetActive(false);
    character = &progress.AddComponent<Character>();
    character->cityThree.push_back(&Create("district3"));
    progress.SetActive(true);

    Create("road").AddComponent<engine::NavMeshSurface>().size = {100, 0, 8};
    auto& canvasObj = Create("Canvas");
    canvasObj.AddComponent<engine::Canvas>();
    canvas = &canvasObj.transform();
    stick = &Create("joystick").AddComponent<engine::Joystick>();
    // Keeps real key presses out, so the bus moves by the scripted direction alone.
    stick->readKeyboard = false;
  }

  engine::GameObject& Bus(engine::Vector3 at) {
    PlayerBusParams params;
    params.position = at;
    params.joystick = stick;
    // The bus gets the same event that the town hall test gives its pad, so a purchase there can
    // reach the bus model.
    params.seatUpgrade = seatUpgrade;
    return BuildPlayerBus(scene(), params);
  }

  Character* character = nullptr;
  std::shared_ptr<Vantor::Vantor_GameEvent> seatUpgrade =
      std::make_shared<Vantor::Vantor_GameEvent>("seatUpgrade");
  engine::Transform* canvas = nullptr;
  engine::Joystick* stick = nullptr;
};

TEST_F(PadBuildersTest, ABusStandingInABuiltOpenerZoneOpensTheDistrictOnceAfter240Steps) {
  character->myMoney = 1000;
  character->tileCount = 1;
  CityOpenerLayout layout;
  layout.position = {20, 0, 0};
  layout.barriers = {{{26, 1.5f, 0}, {1, 3, 8}}};
  layout.canvas = canvas;
  CityOpener& opener = BuildCityOpener(scene(), layout);
  // The last entry is the barrier, since the builder adds the zone first. The Ref turns null once
  // the barrier is destroyed, which is checked below.
  engine::Ref<engine::GameObject> barrier = opener.destroyAfterUnlock.back().get();
  ASSERT_TRUE(barrier);

  Bus({0, 0, 0});
  Frame(1);
  // Drive left on the stick (towards +x: the stick's right is -x) into the zone, then stop.
  stick->SetScriptedDirection({-1, 0});
  while (character->yellowCity == 200 && engine::Time::time < 10) StepPhysics(1);
  stick->ClearScriptedDirection();
  ASSERT_LT(character->yellowCity, 200) << "the bus reached the zone";
  EXPECT_LT(character->myMoney, 1000);
  EXPECT_GT(opener.transform().position().x, 0);

  // 400 steps are well over the 240 a full payment takes, so the bus stays in the zone after the
  // opening and a second count of the tile would show.
  StepPhysics(400);
  EXPECT_EQ(character->city3, 1);
  EXPECT_EQ(character->yellowCity, 0);
  // The district costs 200: 1000 - 200 = 800.
  EXPECT_EQ(character->myMoney, 800);
  EXPECT_EQ(character->tileCount, 2) << "one tile for the district, however long the bus stays";
  EXPECT_FALSE(barrier);
  EXPECT_TRUE(character->cityThree[0]->activeSelf());
}

TEST_F(PadBuildersTest, TheFirstCoinIsPaidAtThe41stStepAndTheDistrictOpensAtThe240th) {
  character->myMoney = 1000;
  CityOpenerLayout layout;
  layout.position = {0, 0, 0};
  layout.canvas = canvas;
  CityOpener& opener = BuildCityOpener(scene(), layout);
  Bus({0, 0, 0});
  int steps = 0;
  // The step limit ends the loop if no payment ever comes, so the test fails instead of hanging.
  while (character->yellowCity == 200 && steps < 100) {
    StepPhysics(1);
    ++steps;
  }
  EXPECT_EQ(steps, 41) << "40 steps of delay, counted from the step the bus is first seen";
  while (character->city3 == 0 && steps < 400) {
    StepPhysics(1);
    ++steps;
  }
  // One coin per step from step 41 pays 200 coins by step 240: 40 + 200 = 240.
  EXPECT_EQ(steps, 240);
  EXPECT_EQ(opener.myCanvas->alpha, 1);
}

TEST_F(PadBuildersTest, BuiltUpgradeAndTilePadsSellThroughTheirButtons) {
  character->myMoney = 10'000;
  // Level 6 is one below the level at which the big model appears, so a single purchase makes the
  // change visible.
  character->busLevel = 6;
  PadLayout hall;
  hall.name = "TownHall";
  hall.position = {0, 0, 0};
  hall.canvas = canvas;
  hall.event = seatUpgrade;
  BuildTownHallPad(scene(), hall);
  engine::GameObject& bus = Bus({0, 0, 0});
  // A few physics steps let the zone notice the bus that was placed inside it.
  StepPhysics(3);
  auto* buy = engine::Scene::Find("Canvas/TownHallPanel/Buy")->GetComponent<engine::Button>();
  ASSERT_NE(buy, nullptr);
  // Longer than the 0.2 s fade, so the panel has reached full opacity.
  AdvanceSeconds(0.3);
  EXPECT_EQ(engine::Scene::Find("Canvas/TownHallPanel")->GetComponent<engine::CanvasGroup>()->alpha, 1);
  EXPECT_EQ(engine::Scene::Find("Canvas/TownHallPanel/Price")->GetComponent<engine::Text>()->text, "597");
  engine::GameObject& bigBus = bus.transform().Find("BusModels/BigBus")->gameObject();
  EXPECT_FALSE(bigBus.activeSelf());
  buy->Click();
  EXPECT_EQ(character->busLevel, 7);
  EXPECT_EQ(character->myMoney, 10'000 - 597);
  EXPECT_TRUE(bigBus.activeSelf()) << "the bought level shows at once";

  TileGroupLayout tiles;
  tiles.canvas = canvas;
  // This zone spans x from 27 to 33, far from the bus at 0, so the panel is opened by a direct
  // call below.
  tiles.tiles.push_back({4, {30, 0, 0}, {6, 4, 6}, {{{34, 1.5f, 0}, {1, 3, 8}}}, nullptr});
  TileStatus& group = BuildTileGroup(scene(), tiles);
  Frame(1);
  group.ActivateCanvas(0);
  EXPECT_EQ(group.coinText[0]->text, "100");
  group.buyButtons[0]->Click();
  EXPECT_EQ(character->myMoney, 10'000 - 597 - 100);
  EXPECT_EQ(character->city4, 1);
  // A tile's barrier is disabled, not destroyed, so it can still be read here.
  EXPECT_FALSE(group.barriersOne[0]->enabled());
}

TEST_F(PadBuildersTest, TheMoneySpriteTemplateFliesWhenLaunched) {
  auto& launcher = Create("launcher", canvas);
  auto& target = Create("target", canvas);
  target.transform().SetPosition({300, 300, 0});
  engine::Ref<engine::GameObject> copy =
      MoneySpriteLaunch(MoneySpritePrefab(), &launcher.transform(), &target.transform());
  ASSERT_TRUE(copy);
  // Half a second is within the sprite's 1 s life, so the copy must exist and be well on its way
  // to x = 300.
  AdvanceSeconds(0.5);
  ASSERT_TRUE(copy);
  EXPECT_GT(copy->transform().position().x, 100);
  // The total is now 0.5 + 0.6 = 1.1 s, past the lifetime, so the Ref must be null.
  AdvanceSeconds(0.6);
  EXPECT_FALSE(copy);
}

}  // namespace
