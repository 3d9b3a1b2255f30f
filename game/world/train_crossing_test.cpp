// The train's track zone and the crossing builder, with real physics.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/testing/engine_test.h"
#include "game/world/train.h"
#include "game/world/train_trigger.h"
#include "game/world/world_builders.h"

namespace Vantor {
namespace {

using engine::Vector3;

class TrackTest : public engine::testing::EngineTest {
 protected:
  // A box body without gravity, moving along z at speed (metres per second).
  engine::GameObject& Mover(const std::string& name, Vector3 at, float speed) {
    auto& obj = Create(name);
    obj.transform().SetPosition(at);
    auto& body = obj.AddComponent<engine::Rigidbody>();
    body.SetUseGravity(false);
    body.SetVelocity({0, 0, speed});
    obj.AddComponent<engine::BoxCollider>().SetSize({1.5f, 1, 3});
    return obj;
  }
};

TEST_F(TrackTest, TheTrackZoneIsOccupiedFromAnyEntryUntilAnyExit) {
  auto& track = Create("Track");
  auto& box = track.AddComponent<engine::BoxCollider>();
  box.SetIsTrigger(true);
  box.SetSize({4, 4, 4});
  auto& zone = track.AddComponent<TrainTrigger>();
  auto& a = Mover("A", {0, 0, -5}, 10);
  StepPhysics(20);  // A is inside
  EXPECT_TRUE(zone.StopTren());
  auto& b = Mover("B", {0, 0, 0}, 0);  // B stands on the track
  (void)b;
  StepPhysics(30);  // A has left while B is still there: no counting, the track reads free
  EXPECT_GT(a.transform().position().z, 4);
  EXPECT_FALSE(zone.StopTren());
}

TEST_F(TrackTest, TheTrainCrossingSkipsACrossingWhileACarStandsOnTheTrack) {
  game::TrainCrossingLayout layout;
  layout.minDk = layout.maxDk = 60;  // a known wait
  game::TrainCrossing crossing = game::BuildTrainCrossing(scene(), layout);
  auto* anim = crossing.train->GetComponent<engine::Animator>();
  Mover("Car", {0, 1, 0}, 0);  // parked on the crossing
  AdvanceSeconds(60.5);
  EXPECT_TRUE(crossing.zone->StopTren());
  EXPECT_FALSE(anim->IsPlaying("Train"));
  engine::Destroy(engine::Scene::Find("Car"));
  AdvanceSeconds(60);
  EXPECT_TRUE(anim->IsPlaying("Train"));
  // The pass runs from the near rest point across the road to the far one.
  const float x0 = crossing.train->transform().localPosition().x;
  AdvanceSeconds(layout.crossingSeconds);
  EXPECT_LT(x0, 0);
  EXPECT_NEAR(crossing.train->transform().localPosition().x, layout.halfLength, 0.01f);
}

TEST_F(TrackTest, AKinematicBusMovedByItsTransformOccupiesTheTrack) {
  // The player's bus is a kinematic body moved by its navigation agent, not by forces.
  game::TrainCrossing crossing = game::BuildTrainCrossing(scene());
  auto& bus = Create("Bus");
  bus.transform().SetPosition({0, 1, -20});
  bus.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  bus.AddComponent<engine::BoxCollider>().SetSize({2.5f, 3, 7});
  for (int step = 0; step < 40; ++step) {
    bus.transform().SetPosition({0, 1, -20 + step * 0.5f});
    StepPhysics();
  }
  EXPECT_TRUE(crossing.zone->StopTren());  // at z = 0, on the crossing
  for (int step = 0; step < 40; ++step) {
    bus.transform().SetPosition({0, 1, step * 0.5f});
    StepPhysics();
  }
  EXPECT_FALSE(crossing.zone->StopTren());
}

}  // namespace
}  // namespace Vantor
