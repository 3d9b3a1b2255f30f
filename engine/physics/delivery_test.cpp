// Delivery of trigger and collision reports to the behaviours of both sides: who hears a report
// after components come and go, and reports whose colliders leave the world while they are
// being delivered.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

struct StayCounter : Behaviour {
  int stays = 0;
  void OnTriggerStay(Collider&) override { ++stays; }
};

struct ExitCounter : Behaviour {
  int exits = 0;
  std::vector<std::string> others;
  void OnTriggerExit(Collider& other) override {
    ++exits;
    others.push_back(other.name());
  }
};

class DeliveryTest : public testing::EngineTest {
 protected:
  GameObject& Zone(const std::string& name = "Zone") {
    GameObject& zone = Create(name);
    auto& box = zone.AddComponent<BoxCollider>();
    box.SetSize({4, 4, 4});
    box.SetIsTrigger(true);
    return zone;
  }
  GameObject& Visitor(const std::string& name, Vector3 position) {
    GameObject& v = Create(name);
    v.transform().SetPosition(position);
    v.AddComponent<SphereCollider>().SetRadius(0.5f);
    v.AddComponent<Rigidbody>().SetIsKinematic(true);
    return v;
  }
};

TEST_F(DeliveryTest, ListenersAddedDisabledDestroyedOrOnANewBodyHearExactlyTheirSteps) {
  GameObject& zone = Zone();
  GameObject& visitor = Visitor("Visitor", {0, 0, 0});
  StepPhysics(2);

  // Added while the pair stays: from the next step on.
  auto& late = zone.AddComponent<StayCounter>();
  StepPhysics(3);
  EXPECT_EQ(late.stays, 3);

  // Disabled: skipped, and heard again once enabled.
  late.SetEnabled(false);
  StepPhysics(2);
  late.SetEnabled(true);
  StepPhysics(1);
  EXPECT_EQ(late.stays, 4);

  // Destroyed: heard until the end of its frame, then never again, while a second listener
  // added in the same frame keeps hearing.
  Destroy(&late);
  auto& second = zone.AddComponent<StayCounter>();
  StepPhysics(1);
  StepPhysics(2);
  EXPECT_EQ(second.stays, 3);

  // A static collider on a child object gets a body on its parent: the parent's behaviours hear
  // the new pair too.
  auto& onVisitor = visitor.AddComponent<StayCounter>();
  GameObject& carrier = Create("Carrier");
  auto& onCarrier = carrier.AddComponent<StayCounter>();
  GameObject& probe = Create("Probe", &carrier.transform());
  probe.AddComponent<SphereCollider>().SetRadius(0.5f);
  StepPhysics(2);
  EXPECT_EQ(onCarrier.stays, 0) << "a static collider never pairs with a static zone";
  carrier.AddComponent<Rigidbody>().SetIsKinematic(true);
  StepPhysics(2);
  EXPECT_EQ(onCarrier.stays, 2);
  EXPECT_EQ(onVisitor.stays, 4);
  EXPECT_EQ(second.stays, 3 + 2 + 4) << "the zone hears both visitors";
}

TEST_F(DeliveryTest, AListenerAddedByACallbackHearsFromTheNextReportOn) {
  struct Adder : Behaviour {
    StayCounter* added = nullptr;
    void OnTriggerStay(Collider&) override {
      if (!added) added = &gameObject().AddComponent<StayCounter>();
    }
  };
  Zone();
  GameObject& visitor = Visitor("Visitor", {0, 0, 0});
  auto& adder = visitor.AddComponent<Adder>();
  StepPhysics(1);
  ASSERT_NE(adder.added, nullptr);
  EXPECT_EQ(adder.added->stays, 0) << "the report being delivered went out before it existed";
  StepPhysics(2);
  EXPECT_EQ(adder.added->stays, 2);
}

TEST_F(DeliveryTest, CollidersSwitchedOffWhileTheirReportsAreDeliveredEndEachPairOnce) {
  // Three visitors stay in a zone; on the third step the zone's first listener switches the
  // zone off while the first stay is delivered: every pair ends at once with one exit, the
  // zone's later listeners still hear the stay being delivered, and the stays still queued are
  // dropped. Then a visitor switches its own collider off inside its own stay.
  struct ZoneOff : Behaviour {
    int stays = 0;
    void OnTriggerStay(Collider&) override {
      if (++stays == 7) GetComponent<BoxCollider>()->SetEnabled(false);
    }
  };
  struct SelfOff : Behaviour {
    void OnTriggerStay(Collider&) override { GetComponent<SphereCollider>()->SetEnabled(false); }
  };
  GameObject& zone = Zone();
  auto& zoneOff = zone.AddComponent<ZoneOff>();
  auto& zoneExits = zone.AddComponent<ExitCounter>();
  auto& zoneStays = zone.AddComponent<StayCounter>();
  std::vector<ExitCounter*> visitorExits;
  std::vector<StayCounter*> visitorStays;
  for (int i = 0; i < 3; ++i) {
    GameObject& v = Visitor("Visitor" + std::to_string(i), {-1.0f + i, 0, 0});
    visitorStays.push_back(&v.AddComponent<StayCounter>());
    visitorExits.push_back(&v.AddComponent<ExitCounter>());
  }
  StepPhysics(2);
  EXPECT_EQ(zoneStays.stays, 6);
  StepPhysics(3);
  EXPECT_EQ(zoneOff.stays, 7);
  EXPECT_EQ(zoneStays.stays, 7);
  EXPECT_EQ(zoneExits.exits, 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(visitorExits[i]->exits, 1);
    EXPECT_EQ(visitorStays[i]->stays, 2);
  }

  GameObject& other = Zone("Other");
  other.transform().SetPosition({20, 0, 0});
  auto& otherExits = other.AddComponent<ExitCounter>();
  GameObject& v = Visitor("Quitter", {20, 0, 0});
  v.AddComponent<SelfOff>();
  auto& quitterExits = v.AddComponent<ExitCounter>();
  StepPhysics(3);
  EXPECT_EQ(otherExits.exits, 1);
  EXPECT_EQ(quitterExits.exits, 1);
  EXPECT_EQ(otherExits.others, std::vector<std::string>{"Quitter"});
}

TEST_F(DeliveryTest, ACollisionStayListenerGetsThePointsOfEveryStep) {
  struct StayPoints : Behaviour {
    int stays = 0;
    int withPoints = 0;
    void OnCollisionStay(Collision& c) override {
      ++stays;
      if (c.contactCount() > 0 && c.GetContact(0).normal.y > 0.9f) ++withPoints;
    }
  };
  GameObject& ground = Create("Ground");
  ground.transform().SetPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().SetSize({10, 1, 10});
  GameObject& box = Create("Crate");
  box.transform().SetPosition({0, 0.5f, 0});
  box.AddComponent<BoxCollider>().SetSize({1, 1, 1});
  box.AddComponent<Rigidbody>();
  auto& listener = box.AddComponent<StayPoints>();
  StepPhysics(30);
  EXPECT_GT(listener.stays, 25);
  EXPECT_EQ(listener.withPoints, listener.stays) << "every stay shows the ground's push upwards";
}

}  // namespace
}  // namespace engine
