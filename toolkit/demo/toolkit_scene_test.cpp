/*
 * Loads the whole demo scene and plays it with simulated keys and time, then checks where things
 * ended up. Set-up loads the scene and finds the character for each test, and the tests read
 * positions, states and child counts. The expected numbers follow the scene's layout table, so a
 * change there can require one here.
 */
#include "toolkit/demo/toolkit_scene.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/graphics/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/canvas_group.h"
#include "toolkit/character/vantor_master_controller.h"
#include "toolkit/character/vantor_slave_controller.h"
#include "toolkit/pool/vantor_pool_system.h"

namespace Vantor {
namespace {

using engine::KeyCode;
using engine::Vector3;

class ToolkitSceneTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    runtime().scenes().AddToBuild("toolkit", BuildToolkitScene);
    runtime().scenes().LoadSceneNow("toolkit");
    Frame(1);
    master = engine::Scene::FindObjectOfType<Vantor_MasterController>();
    slave = engine::Scene::FindObjectOfType<Vantor_SlaveController>();
    // A fatal failure here keeps the test body from running, so the tests use these pointers
    // unchecked.
    ASSERT_NE(master, nullptr);
    ASSERT_NE(slave, nullptr);
    hips = &engine::Scene::Find("Slave")->transform().children().at(0)->gameObject().transform();
  }
  // Platform tops lie at height 0, so a y near 0 means the character stands on the walkway.
  Vector3 Feet() const { return master->transform().position(); }

  Vantor_MasterController* master = nullptr;
  Vantor_SlaveController* slave = nullptr;
  engine::Transform* hips = nullptr;
};

TEST_F(ToolkitSceneTest, TheSceneOpensWithItsLevelCharacterPoolAndTransition) {
  EXPECT_EQ(engine::Scene::Find("LevelGenerator")->transform().childCount(), 14);
  engine::Transform& tower = engine::Scene::Find("Tower")->transform();
  ASSERT_EQ(tower.childCount(), 8);
  EXPECT_NEAR(tower.children()[0]->position().z, 3.5f, 1e-4f) << "laid at the origin, then moved into place";
  // Seven slabs of 0.3 with gaps of 0.04 come to about 2.38.
  EXPECT_GT(tower.children()[7]->position().y, 2);
  AdvanceSeconds(2);
  EXPECT_EQ(master->state, CharacterState::IDLE);
  EXPECT_GT(hips->position().y, 0.6f) << "the ragdoll stands on the first platform";
  EXPECT_EQ(slave->state, RagdollState::FOLLOWING_ANIMATION);
  // The curtains have slid off the screen.
  EXPECT_LT(engine::Scene::Find("CurtainLeft")->transform().localPosition().x, -600);
  // On the 720-wide reference canvas, a 380-wide panel centred at 600 has its inner edge at 410,
  // past the half width of 360.
  EXPECT_GT(engine::Scene::Find("CurtainRight")->transform().localPosition().x, 600);
  EXPECT_TRUE(log().Errors().empty()) << log().Errors().front();
}

TEST_F(ToolkitSceneTest, TheCharacterWalksAlongThePlatformsWithTheCameraFollowing) {
  AdvanceSeconds(0.5);
  HoldKey(KeyCode::D);
  // About 6.5 units at walk speed 1.3: past the first gap, which starts at 2, but short of the
  // third platform's crate near 8.5.
  AdvanceSeconds(5);
  ReleaseKey(KeyCode::D);
  AdvanceSeconds(2);
  EXPECT_GT(Feet().x, 4);
  EXPECT_NEAR(Feet().y, 0, 0.1f) << "still on the walkway";
  EXPECT_NEAR(hips->position().x, master->masterRoot->position().x, 0.5f);
  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  EXPECT_NEAR(camera->transform().position().x, Feet().x, 0.3f);
  EXPECT_NEAR(camera->orthographicSize, 5, 0.2f) << "zoomed in from the start size";
}

TEST_F(ToolkitSceneTest, TheFountainKeepsHandingOutTheSameTenBalls) {
  auto* pool = Vantor_PoolSystem::Instance();
  ASSERT_NE(pool, nullptr);
  ASSERT_EQ(pool->poolDictionary.at("Pota").size(), 10u);
  // Taken before the fountain's first hand-out at 1.5 seconds.
  const engine::GameObject* first = pool->poolDictionary.at("Pota").front().get();
  AdvanceSeconds(12);
  EXPECT_EQ(pool->poolDictionary.at("Pota").size(), 10u);
  EXPECT_TRUE(first->activeSelf()) << "every copy has been handed out";
  EXPECT_EQ(engine::Scene::Find("PotaTemp")->transform().childCount(), 10) << "no new balls";
}

TEST_F(ToolkitSceneTest, ACharacterThatFallsOffOrIsResetIsPutBackAtTheStart) {
  // Below the fall limit of -12, so the director's Update resets the character.
  master->transform().SetPosition({0, -30, 0});
  Frame(2);
  EXPECT_NEAR(Feet().y, 0, 0.3f);
  HoldKey(KeyCode::D);
  // Walks well beyond the 0.1 tolerance checked below, so only a reset can satisfy it.
  AdvanceSeconds(2);
  ReleaseKey(KeyCode::D);
  HoldKey(KeyCode::R);
  Frame(2);
  ReleaseKey(KeyCode::R);
  EXPECT_NEAR(Feet().x, 0, 0.1f);
  AdvanceSeconds(1);
  EXPECT_NEAR(hips->position().x, 0, 0.3f) << "the ragdoll came along";
}

}  // namespace
}  // namespace Vantor
