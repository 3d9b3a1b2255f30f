#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

// Counts the trigger reports its object receives and remembers the other side.
class TriggerRecorder : public Behaviour {
 public:
  int enter = 0, stay = 0, exit = 0;
  std::vector<std::string> order;
  Collider* lastOther = nullptr;
  void OnTriggerEnter(Collider& other) override {
    ++enter;
    lastOther = &other;
    order.push_back("enter " + other.name());
  }
  void OnTriggerStay(Collider& other) override {
    ++stay;
    lastOther = &other;
    order.push_back("stay " + other.name());
  }
  void OnTriggerExit(Collider& other) override {
    ++exit;
    lastOther = &other;
    order.push_back("exit " + other.name());
  }
};

class TriggerTest : public testing::EngineTest {
 protected:
  // A static trigger box of 4 m at the origin.
  GameObject& Zone() {
    GameObject& zone = Create("Zone");
    auto& box = zone.AddComponent<BoxCollider>();
    box.SetSize({4, 4, 4});
    box.SetIsTrigger(true);
    zoneRecorder = &zone.AddComponent<TriggerRecorder>();
    return zone;
  }
  // A kinematic sphere body at position.
  GameObject& Visitor(Vector3 position) {
    GameObject& v = Create("Visitor");
    v.transform().SetPosition(position);
    v.AddComponent<SphereCollider>().SetRadius(0.5f);
    v.AddComponent<Rigidbody>().SetIsKinematic(true);
    visitorRecorder = &v.AddComponent<TriggerRecorder>();
    return v;
  }
  TriggerRecorder* zoneRecorder = nullptr;
  TriggerRecorder* visitorRecorder = nullptr;
};

TEST_F(TriggerTest, StayIsReportedOncePerStepToBothSides) {
  Zone();
  GameObject& visitor = Visitor({0, 0, 0});
  StepPhysics(100);
  EXPECT_EQ(zoneRecorder->enter, 1);
  EXPECT_EQ(zoneRecorder->stay, 100);
  EXPECT_EQ(zoneRecorder->exit, 0);
  EXPECT_EQ(visitorRecorder->enter, 1);
  EXPECT_EQ(visitorRecorder->stay, 100);
  EXPECT_EQ(zoneRecorder->lastOther, visitor.GetComponent<SphereCollider>());
  EXPECT_EQ(zoneRecorder->order.front(), "enter Visitor");
  EXPECT_EQ(zoneRecorder->order.at(1), "stay Visitor");
  // Frames without a physics step report nothing.
  int before = zoneRecorder->stay;
  FrameWithDelta(0.005);
  EXPECT_EQ(zoneRecorder->stay, before);
}

TEST_F(TriggerTest, BodyMovedOnlyByItsTransformEntersStaysAndLeaves) {
  Zone();
  GameObject& visitor = Visitor({10, 0, 0});
  StepPhysics(5);
  EXPECT_EQ(zoneRecorder->enter, 0);
  // Walk through the zone 0.5 m per step: inside while |x| < 2.5 (box half 2 + radius 0.5).
  int stepsInside = 0;
  for (float x = 6.25f; x >= -6; x -= 0.5f) {
    visitor.transform().SetPosition({x, 0, 0});
    StepPhysics(1);
    if (x > -2.5f && x < 2.5f) ++stepsInside;
  }
  EXPECT_EQ(zoneRecorder->enter, 1);
  EXPECT_EQ(zoneRecorder->exit, 1);
  EXPECT_EQ(zoneRecorder->stay, stepsInside);
  EXPECT_EQ(visitorRecorder->exit, 1);
}

TEST_F(TriggerTest, LeavingInsideTheZoneEndsTheStayWithOneExit) {
  struct Case {
    const char* name;
    void (*leave)(GameObject& visitor);
    bool comesBack;  // re-entering is possible afterwards
  };
  const Case cases[] = {
      {"collider disabled", [](GameObject& v) { v.GetComponent<SphereCollider>()->SetEnabled(false); }, true},
      {"object deactivated", [](GameObject& v) { v.SetActive(false); }, true},
      {"object destroyed", [](GameObject& v) { Destroy(&v); }, false},
      {"collider destroyed", [](GameObject& v) { Destroy(v.GetComponent<SphereCollider>()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Zone();
    GameObject& visitor = Visitor({0, 0, 0});
    StepPhysics(10);
    ASSERT_EQ(zoneRecorder->stay, 10);
    c.leave(visitor);
    FrameWithDelta(0.001);  // a frame without a physics step: deferred destruction happens here
    StepPhysics(10);
    EXPECT_EQ(zoneRecorder->exit, 1);
    EXPECT_EQ(zoneRecorder->stay, 10);
    EXPECT_EQ(zoneRecorder->enter, 1);
    if (c.comesBack) {
      visitor.SetActive(true);
      visitor.GetComponent<SphereCollider>()->SetEnabled(true);
      StepPhysics(3);
      EXPECT_EQ(zoneRecorder->enter, 2);
      EXPECT_EQ(zoneRecorder->stay, 13);
    }
  }
}

TEST_F(TriggerTest, DisablingTheZoneEndsTheStayForTheVisitor) {
  GameObject& zone = Zone();
  Visitor({0, 0, 0});
  StepPhysics(4);
  zone.GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(visitorRecorder->exit, 1);
  // The zone's own recorder is still active and hears its collider leave too.
  EXPECT_EQ(zoneRecorder->exit, 1);
  StepPhysics(4);
  EXPECT_EQ(visitorRecorder->stay, 4);
}

TEST_F(TriggerTest, AVisitorThatKeepsStillHearsTheZoneChangeAroundIt) {
  // Only what moved or changed is tested again after a step: a zone that is switched on, grown,
  // moved or made a trigger while the visitor sits still must still be found, and lost again.
  struct Case {
    const char* name;
    Vector3 visitorAt;
    void (*before)(GameObject& zone);
    void (*change)(GameObject& zone);
  };
  const Case cases[] = {
      {"zone switched on",
       {0, 0, 0},
       [](GameObject& z) { z.SetActive(false); },
       [](GameObject& z) { z.SetActive(true); }},
      {"zone grown to reach it",
       {3, 0, 0},
       [](GameObject&) {},
       [](GameObject& z) {
         z.GetComponent<BoxCollider>()->SetSize({8, 8, 8});
       }},
      {"zone moved onto it",
       {10, 0, 0},
       [](GameObject&) {},
       [](GameObject& z) {
         z.transform().SetPosition({10, 0, 0});
       }},
      {"solid box made a trigger",
       {0, 0, 0},
       [](GameObject& z) { z.GetComponent<BoxCollider>()->SetIsTrigger(false); },
       [](GameObject& z) { z.GetComponent<BoxCollider>()->SetIsTrigger(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    GameObject& zone = Zone();
    c.before(zone);
    Visitor(c.visitorAt);
    StepPhysics(3);
    EXPECT_EQ(visitorRecorder->enter, 0);
    c.change(zone);
    StepPhysics(2);
    EXPECT_EQ(visitorRecorder->enter, 1);
    EXPECT_EQ(visitorRecorder->stay, 2);
    zone.transform().SetPosition({50, 0, 0});
    StepPhysics(2);
    EXPECT_EQ(visitorRecorder->exit, 1);
    EXPECT_EQ(visitorRecorder->stay, 2);
  }
}

TEST_F(TriggerTest, NeedsARigidBodyOnOneSide) {
  // Two static colliders never report, whatever their kind.
  Zone();
  GameObject& wall = Create("Wall");
  wall.AddComponent<BoxCollider>();
  auto& wallRecorder = wall.AddComponent<TriggerRecorder>();
  GameObject& otherZone = Create("OtherZone");
  otherZone.AddComponent<SphereCollider>().SetIsTrigger(true);
  StepPhysics(5);
  EXPECT_EQ(zoneRecorder->enter + zoneRecorder->stay, 0);
  EXPECT_EQ(wallRecorder.enter, 0);
  // A static collider moved into a trigger carried by a kinematic body does report.
  GameObject& carrier = Create("Carrier");
  carrier.transform().SetPosition({20, 0, 0});
  carrier.AddComponent<Rigidbody>().SetIsKinematic(true);
  auto& carried = carrier.AddComponent<SphereCollider>();
  carried.SetIsTrigger(true);
  carried.SetRadius(1);
  auto& carrierRecorder = carrier.AddComponent<TriggerRecorder>();
  StepPhysics(2);
  EXPECT_EQ(carrierRecorder.enter, 0);
  wall.transform().SetPosition({20, 0, 0});
  StepPhysics(2);
  EXPECT_EQ(carrierRecorder.enter, 1);
  EXPECT_EQ(carrierRecorder.stay, 2);
  EXPECT_EQ(wallRecorder.enter, 1);
}

TEST_F(TriggerTest, TriggerOnAChildOfAMovingBodyReportsToBothObjects) {
  // A falling dynamic body carries a probe trigger on a child; the probe reaches a static floor.
  GameObject& floor = Create("Road");
  floor.transform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<BoxCollider>().SetSize({20, 1, 20});
  GameObject& car = Create("Car");
  car.transform().SetPosition({0, 3, 0});
  car.AddComponent<Rigidbody>();
  car.AddComponent<BoxCollider>().SetSize({1, 1, 1});
  auto& carRecorder = car.AddComponent<TriggerRecorder>();
  GameObject& probe = Create("Probe", &car.transform());
  probe.transform().SetLocalPosition({0, -0.6f, 0});
  auto& probeCollider = probe.AddComponent<SphereCollider>();
  probeCollider.SetRadius(0.2f);
  probeCollider.SetIsTrigger(true);
  auto& probeRecorder = probe.AddComponent<TriggerRecorder>();
  EXPECT_EQ(probeCollider.attachedRigidbody(), car.GetComponent<Rigidbody>());
  AdvanceSeconds(2);
  EXPECT_EQ(probeRecorder.enter, 1);
  EXPECT_GT(probeRecorder.stay, 10);
  EXPECT_EQ(carRecorder.enter, 1);
  EXPECT_EQ(carRecorder.stay, probeRecorder.stay);
  EXPECT_EQ(probeRecorder.lastOther, floor.GetComponent<BoxCollider>());
}

TEST_F(TriggerTest, ReportsTheChildColliderOfACompoundBodyThatOverlaps) {
  Zone();
  GameObject& body = Create("Body");
  body.transform().SetPosition({-5, 0, 0});
  body.AddComponent<Rigidbody>().SetIsKinematic(true);
  GameObject& near = Create("Near", &body.transform());
  near.AddComponent<BoxCollider>();
  GameObject& far = Create("Far", &body.transform());
  far.transform().SetLocalPosition({3.5f, 0, 0});
  far.AddComponent<CapsuleCollider>().SetRadius(0.4f);
  StepPhysics(2);
  ASSERT_EQ(zoneRecorder->enter, 1);
  EXPECT_EQ(zoneRecorder->lastOther, far.GetComponent<CapsuleCollider>());
}

TEST_F(TriggerTest, AnExceptionInACallbackIsLoggedAndTheOthersStillRun) {
  struct Thrower : Behaviour {
    void OnTriggerStay(Collider&) override { throw std::runtime_error("boom"); }
  };
  GameObject& zone = Zone();
  zone.AddComponent<Thrower>();
  auto& after = zone.AddComponent<TriggerRecorder>();
  Visitor({0, 0, 0});
  StepPhysics(3);
  EXPECT_EQ(after.stay, 3);
  EXPECT_EQ(log().Count("Exception in OnTriggerStay of 'Zone': boom"), 3);
}

TEST_F(TriggerTest, ACallbackThatDisablesTheVisitorGetsNoFurtherStay) {
  // The zone switches the visitor's collider off on entering: the stay of that step is dropped
  // and the exit is reported at once, exactly once.
  struct Switcher : Behaviour {
    void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
  };
  GameObject& zone = Zone();
  zone.AddComponent<Switcher>();
  Visitor({0, 0, 0});
  StepPhysics(3);
  EXPECT_EQ(zoneRecorder->enter, 1);
  EXPECT_EQ(zoneRecorder->exit, 1);
  EXPECT_EQ(zoneRecorder->stay, 0);
}

TEST_F(TriggerTest, BodyWithTwoCollidersIsReportedOncePerColliderPair) {
  // A bus-like body of two boxes (one compound shape) sits in the zone: each zone/body collider
  // pair enters, stays once per step and exits on its own, whichever object carries the box.
  struct Case {
    const char* name;
    bool kinematic;
    bool secondOnChild;
  };
  const Case cases[] = {
      {"kinematic, both boxes on the body's object", true, false},
      {"dynamic, both boxes on the body's object", false, false},
      {"kinematic, second box on a child object", true, true},
      {"dynamic, second box on a child object", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Zone();
    GameObject& bus = Create("Bus");
    bus.transform().SetPosition({10, 0, 0});
    bus.AddComponent<BoxCollider>().SetSize({2, 1, 4});
    GameObject* roof = &bus;
    if (c.secondOnChild) {
      roof = &Create("Roof", &bus.transform());
      roof->transform().SetLocalPosition({0, 1, 0});
    }
    auto& second = roof->AddComponent<BoxCollider>();
    second.SetSize({1, 1, 1});
    if (!c.secondOnChild) second.SetCenter({0, 1, 0});
    auto& rb = bus.AddComponent<Rigidbody>();
    rb.SetIsKinematic(c.kinematic);
    rb.SetUseGravity(false);
    visitorRecorder = &bus.AddComponent<TriggerRecorder>();
    TriggerRecorder* roofRecorder = c.secondOnChild ? &roof->AddComponent<TriggerRecorder>() : nullptr;

    StepPhysics(5);
    EXPECT_EQ(zoneRecorder->enter, 0);
    bus.transform().SetPosition({0, 0, 0});
    StepPhysics(10);
    EXPECT_EQ(zoneRecorder->enter, 2);
    EXPECT_EQ(zoneRecorder->stay, 20);
    // The body's object hears both pairs, the child object only its own.
    EXPECT_EQ(visitorRecorder->enter, 2);
    EXPECT_EQ(visitorRecorder->stay, 20);
    if (roofRecorder) {
      EXPECT_EQ(roofRecorder->enter, 1);
      EXPECT_EQ(roofRecorder->stay, 10);
    }

    // Switching one box off ends its pair at once; the other pair goes on without a new enter.
    second.SetEnabled(false);
    EXPECT_EQ(zoneRecorder->exit, 1);
    StepPhysics(5);
    EXPECT_EQ(zoneRecorder->enter, 2);
    EXPECT_EQ(zoneRecorder->stay, 25);
    EXPECT_EQ(zoneRecorder->exit, 1);

    second.SetEnabled(true);
    StepPhysics(1);
    EXPECT_EQ(zoneRecorder->enter, 3);
    EXPECT_EQ(zoneRecorder->stay, 27);
    bus.transform().SetPosition({10, 0, 0});
    StepPhysics(3);
    EXPECT_EQ(zoneRecorder->exit, 3);
    EXPECT_EQ(zoneRecorder->stay, 27);
    EXPECT_EQ(visitorRecorder->exit, 3);
    if (roofRecorder) {
      EXPECT_EQ(roofRecorder->exit, 2);
    }
  }
}

}  // namespace
}  // namespace engine
