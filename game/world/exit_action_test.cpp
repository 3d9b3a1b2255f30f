// Chunk exits with real physics: a car body passing the exit zone of a chunk.
#include "game/world/exit_action.h"

#include <gtest/gtest.h>

#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/testing/engine_test.h"
#include "game/vehicles/car_tag.h"
#include "toolkit/road/road_generator.h"

namespace Vantor {
namespace {

using engine::Vector3;

class ZoneTest : public engine::testing::EngineTest {
 protected:
  // A box body without gravity, moving along z at speed (metres per second).
  engine::GameObject& Mover(const std::string& name, Vector3 at, float speed, bool carTag) {
    // Zone and mover boxes are 1 and 3 metres long in z, so they overlap while the mover's centre
    // is within 0.5 + 1.5 = 2 metres of z = 0. A car starting at z = -4 is clear of the zone and
    // leaves it at z = 2, after 6 metres.
    auto& obj = Create(name);
    obj.transform().SetPosition(at);
    auto& body = obj.AddComponent<engine::Rigidbody>();
    body.SetUseGravity(false);
    body.SetVelocity({0, 0, speed});
    obj.AddComponent<engine::BoxCollider>().SetSize({1.5f, 1, 3});
    if (carTag) obj.AddComponent<CarTag>();
    return obj;
  }
  // A chunk root with an exit zone child at z = 0 (a thin box across the road).
  ExitAction& Chunk(const std::string& name, engine::Transform* parent = nullptr) {
    auto& root = Create(name, parent);
    // The zone sits on a child, as ExitAction::Chunk() has to climb from it to the root; without a
    // parent the root itself is the topmost object.
    auto& exit = Create("Exit", &root.transform());
    auto& box = exit.AddComponent<engine::BoxCollider>();
    box.SetIsTrigger(true);
    box.SetSize({8, 4, 1});
    return exit.AddComponent<ExitAction>();
  }
};

TEST_F(ZoneTest, ACarLeavingRaisesTheExitOnceAndTheChunkIsOffFiveSecondsLater) {
  int raised = 0;
  ExitAction::WhenExitChunk.Subscribe([&] { ++raised; });
  ExitAction& exit = Chunk("Chunk");
  auto& car = Mover("Car", {0, 0, -4}, 10, true);
  // Through the zone, back through it, and forward through it again: three exits.
  double leftAt = -1;
  // Stops at the step that raised the event, so leftAt is close to the moment the delay began; the
  // limit of 100 keeps a car that never leaves from hanging the test.
  for (int step = 0; step < 100 && leftAt < 0; ++step) {
    StepPhysics();
    if (raised == 1) leftAt = engine::Time::timeAsDouble;
  }
  ASSERT_EQ(raised, 1);
  EXPECT_TRUE(exit.exited);
  car.GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, -10});
  StepPhysics(80);
  car.GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 10});
  // The time already spent driving back is taken off, so the clock stands about 4.8 seconds after
  // the exit: with 1.6 seconds gone, 3.2 are added. The next 0.3 seconds carry it past the delay
  // of 5.
  AdvanceSeconds(4.8 - (engine::Time::timeAsDouble - leftAt));
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(exit.gameObject().transform().root().gameObject().activeSelf());
  AdvanceSeconds(0.3);
  EXPECT_FALSE(exit.Chunk().activeSelf());
  EXPECT_EQ(raised, 1);
}

TEST_F(ZoneTest, ColliderLeavingWithoutACarTagDoesNothing) {
  int raised = 0;
  ExitAction::WhenExitChunk.Subscribe([&] { ++raised; });
  ExitAction& exit = Chunk("Chunk");
  Mover("Crate", {0, 0, -4}, 10, false);
  StepPhysics(100);
  // Longer than the delay of 5 seconds, so a switch-off started by the crate would show.
  AdvanceSeconds(6);
  EXPECT_EQ(raised, 0);
  EXPECT_FALSE(exit.exited);
  EXPECT_TRUE(exit.Chunk().activeSelf());
}

TEST_F(ZoneTest, APlacedChunkSwitchesOffItselfNotTheRoadGenerator) {
  auto& generatorObject = Create("RoadGenerator");
  generatorObject.AddComponent<RoadGenerator>().roadChunkSpawnAmount = 0;
  ExitAction& placed = Chunk("PlacedChunk", &generatorObject.transform());
  ExitAction& standalone = Chunk("FirstChunk");
  // The walk up from the zone stops at the child of the object that carries the RoadGenerator.
  EXPECT_EQ(&placed.Chunk(), engine::Scene::Find("RoadGenerator/PlacedChunk"));
  EXPECT_EQ(&standalone.Chunk(), engine::Scene::Find("FirstChunk"));

  // Both zones lie at z = 0, so this one car leaves both chunks.
  Mover("Car", {0, 0, -4}, 10, true);
  StepPhysics(100);
  AdvanceSeconds(5.1);
  EXPECT_FALSE(placed.Chunk().activeSelf());
  EXPECT_TRUE(generatorObject.activeSelf());
}

TEST_F(ZoneTest, ACarRemovedOrSwitchedOffInsideTheZoneHasNotLeftIt) {
  int raised = 0;
  ExitAction::WhenExitChunk.Subscribe([&] { ++raised; });
  struct Case {
    const char* name;
    void (*remove)(engine::GameObject& car);
  };
  const Case cases[] = {
      {"destroyed", [](engine::GameObject& car) { engine::Destroy(&car); }},
      {"deactivated", [](engine::GameObject& car) { car.SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExitAction& exit = Chunk(std::string("Chunk_") + c.name);
    // With no speed the car cannot drive out, so the removal is the only thing that can end the
    // overlap.
    auto& car = Mover("Car", {0, 0, 0}, 0, true);  // parked in the zone
    // The overlap has to be registered before the car is removed, or there would be no exit to
    // ignore.
    StepPhysics(3);
    c.remove(car);
    StepPhysics(3);
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(exit.exited);
    // Clears this chunk away before the next case puts its own zone at the same place; the frame
    // lets the requested destruction happen.
    engine::Destroy(&exit.Chunk());
    Frame();
  }
}

}  // namespace
}  // namespace Vantor
