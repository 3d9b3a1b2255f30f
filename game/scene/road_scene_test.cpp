#include "game/scene/road_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/rigidbody.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/joystick.h"
#include "game/world/exit_action.h"
#include "toolkit/road/road_generator.h"

namespace game {
namespace {

class RoadSceneTest : public engine::testing::EngineTest {
 protected:
  // Plays the driver for seconds of game time: each frame the joystick steers the car back
  // towards the middle of the road, as a player would (the car drives forward by itself).
  void Drive(engine::GameObject& car, engine::Joystick& stick, double seconds) {
    const double end = engine::Time::timeAsDouble + seconds - 1e-9;
    while (engine::Time::timeAsDouble < end) {
      const float x = car.transform().position().x;
      const float heading = car.transform().forward().x;
      stick.SetScriptedDirection({engine::Mathf::Clamp(-0.3f * x - 3.0f * heading, -1.0f, 1.0f), 0});
      Frame();
    }
  }
};

TEST_F(RoadSceneTest, TheCarDrivesTheEndlessRoadForAMinute) {
  BuildRoadScene(scene());
  int exits = 0;
  Vantor::ExitAction::WhenExitChunk.Subscribe([&] { ++exits; });
  Frame();

  engine::GameObject* car = engine::Scene::FindWithTag("Player");
  ASSERT_NE(car, nullptr);
  auto* generator = engine::Scene::FindObjectOfType<Vantor::RoadGenerator>();
  ASSERT_NE(generator, nullptr);
  EXPECT_EQ(generator->transform().childCount(), 10);
  auto* stick = engine::Scene::FindObjectOfType<engine::Joystick>();
  ASSERT_NE(stick, nullptr);
  const engine::Vector3 start = car->transform().position();

  float lastZ = start.z;
  for (int second = 1; second <= 60; ++second) {
    Drive(*car, *stick, 1);
    const engine::Vector3 p = car->transform().position();
    SCOPED_TRACE("after " + std::to_string(second) + " s at " + std::to_string(p.x) + ", " +
                 std::to_string(p.y) + ", " + std::to_string(p.z));
    // Forward along the road, on the asphalt, upright.
    EXPECT_GE(p.z, lastZ - 0.01f);
    EXPECT_LT(std::abs(p.x), 4.0f);
    EXPECT_GT(car->transform().up().y, 0.9f);
    lastZ = p.z;
  }
  const float travelled = car->transform().position().z - start.z;
  EXPECT_GT(travelled, 300.0f);
  // One exit per chunk left behind, one new chunk per exit, and the road always ahead of the car.
  const int chunksLeft = static_cast<int>((car->transform().position().z + 15) / 30);
  EXPECT_GE(exits, chunksLeft - 1);
  EXPECT_LE(exits, chunksLeft);
  EXPECT_EQ(generator->transform().childCount(), 10 + exits);
  EXPECT_GT(generator->spawnPosition.z, car->transform().position().z + 200);
  // Chunks left more than 5 s ago are off, the one under the car is on.
  EXPECT_FALSE(engine::Scene::Find("FirstRoadChunk"));
  EXPECT_TRUE(log().Errors().empty()) << log().Errors().front();
}

// A car far off the road is put back on it by R: on the asphalt's middle, upright, at rest.
TEST_F(RoadSceneTest, RPutsAStrayCarBackOnTheRoad) {
  BuildRoadScene(scene());
  Frame();
  engine::GameObject* car = engine::Scene::FindWithTag("Player");
  ASSERT_NE(car, nullptr);
  AdvanceSeconds(1);
  car->transform().SetPosition({30, 0.5f, car->transform().position().z});
  car->transform().SetRotation(engine::Quaternion::Euler(0, 0, 90));
  StepPhysics(2);
  HoldKey(engine::KeyCode::R);
  Frame();
  ReleaseKey(engine::KeyCode::R);
  AdvanceSeconds(1);
  const engine::Vector3 p = car->transform().position();
  EXPECT_LT(std::abs(p.x), 1.0f);
  EXPECT_GT(p.y, -0.5f);
  EXPECT_GT(car->transform().up().y, 0.9f);
}

}  // namespace
}  // namespace game
