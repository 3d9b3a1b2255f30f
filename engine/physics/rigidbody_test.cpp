/*
 * Checks rigid bodies against numbers worked out by hand: each test builds a small scene, steps
 * the physics a set number of times and compares results such as transforms, velocities, callback
 * counts and log lines. Expected values rest on a step of 0.02 s, gravity of 9.81 m/s² and the
 * default settings of Rigidbody, so a change to one of these can shift them. Tests that need
 * several scenes call Restart between them and build their objects anew.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

// Counts the contact callbacks and keeps a copy of each entering Collision, so a test can look at
// it after the step has ended.
class CollisionRecorder : public Behaviour {
 public:
  int enter = 0, stay = 0, exit = 0;
  std::vector<Collision> entered;
  void OnCollisionEnter(Collision& c) override {
    ++enter;
    entered.push_back(c);
  }
  void OnCollisionStay(Collision&) override { ++stay; }
  void OnCollisionExit(Collision&) override { ++exit; }
};

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class RigidbodyTest : public testing::EngineTest {
 protected:
  // The box is 1 m high and centred at -0.5, so its top face is at y = 0 and a 1 m crate rests
  // with its centre at 0.5.
  GameObject& Ground() {
    GameObject& g = Create("Ground");
    g.transform().SetPosition({0, -0.5f, 0});
    g.AddComponent<BoxCollider>().SetSize({40, 1, 40});
    return g;
  }
  GameObject& Ball(Vector3 at, float radius = 0.5f) {
    GameObject& b = Create("Ball");
    b.transform().SetPosition(at);
    b.AddComponent<SphereCollider>().SetRadius(radius);
    b.AddComponent<Rigidbody>();
    return b;
  }
};

TEST_F(RigidbodyTest, AFallingBodyLandsOnAStaticBoxAndReportsTheContact) {
  GameObject& ground = Ground();
  auto& groundRecorder = ground.AddComponent<CollisionRecorder>();
  GameObject& box = Create("Crate");
  box.transform().SetPosition({0, 5, 0});
  box.transform().SetEulerAngles({0, 30, 0});
  box.AddComponent<BoxCollider>().SetSize({1, 1, 1});
  auto& rb = box.AddComponent<Rigidbody>();
  rb.SetMass(3);
  auto& recorder = box.AddComponent<CollisionRecorder>();

  StepPhysics(20);
  // 20 steps are 0.4 s, for which the exact drop is 0.785 m. Updating velocity before position
  // gives 0.824 m, which puts the crate a little below the bound.
  EXPECT_LT(box.transform().position().y, 5 - 0.5f * 9.81f * 0.16f);  // falling freely
  EXPECT_EQ(recorder.enter, 0);
  // The 4.5 m drop takes about 0.96 s or 48 steps, which leaves some 150 of the 200 steps in
  // contact, well over the 100 stays asked for below.
  StepPhysics(180);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(rb.velocity().magnitude(), 0, 0.05f);
  EXPECT_EQ(recorder.enter, 1);
  EXPECT_EQ(recorder.exit, 0);
  EXPECT_GT(recorder.stay, 100);
  EXPECT_EQ(groundRecorder.enter, 1);
  EXPECT_EQ(groundRecorder.stay, recorder.stay);

  const Collision& hit = recorder.entered.at(0);
  EXPECT_EQ(&hit.gameObject(), &ground);
  EXPECT_EQ(hit.rigidbody(), nullptr);
  ASSERT_GT(hit.contactCount(), 0);
  EXPECT_NEAR(hit.GetContact(0).normal.y, 1, 1e-3f);  // from the ground towards the crate
  EXPECT_GT(hit.relativeVelocity().y, 1) << "seen from the falling crate, the ground comes up";
  // The ground's report is the same contact seen from the other side, so the other object is the
  // crate and the normal points down.
  const Collision& seen = groundRecorder.entered.at(0);
  EXPECT_EQ(&seen.gameObject(), &box);
  EXPECT_EQ(seen.rigidbody(), &rb);
  EXPECT_NEAR(seen.GetContact(0).normal.y, -1, 1e-3f);
}

TEST_F(RigidbodyTest, TwoRunsOfTheSameSceneGiveIdenticalPositions) {
  auto run = [this] {
    Ground();
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 12; ++i) {
      GameObject& o = Create("Body" + std::to_string(i));
      o.transform().SetPosition({(i % 3) * 0.7f - 0.7f, 1.0f + i * 1.1f, (i % 2) * 0.4f});
      o.transform().SetEulerAngles({i * 17.0f, i * 31.0f, 0});
      if (i % 3 == 0)
        o.AddComponent<SphereCollider>().SetRadius(0.45f);
      else if (i % 3 == 1)
        o.AddComponent<BoxCollider>().SetSize({0.8f, 0.5f, 1.1f});
      else
        o.AddComponent<CapsuleCollider>().SetRadius(0.3f);
      auto& rb = o.AddComponent<Rigidbody>();
      rb.SetMass(1.0f + i * 0.25f);
      rb.SetAngularVelocity({0.3f * i, 0, 0.1f});
      bodies.push_back(&o);
    }
    StepPhysics(1000);
    std::vector<float> state;
    for (GameObject* o : bodies) {
      Vector3 p = o->transform().position();
      Quaternion q = o->transform().rotation();
      state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return state;
  };
  std::vector<float> first = run();
  Restart();
  std::vector<float> second = run();
  ASSERT_EQ(first.size(), second.size());
  // Exact equality is meant here: a tolerance would hide small differences between the runs.
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "value " << i;
  // A NaN already fails the comparison above, as it never equals itself, but two equal infinities
  // would pass it.
  for (float v : first) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float expected;  // velocity after one step, 10 units along x on a 2 kg body
  };
  // In numbers: 0.1, 0.2, 5 and 10 m/s. Only Force and Impulse divide by the 2 kg, and only Force
  // and Acceleration scale with the step time.
  const Case cases[] = {{ForceMode::Force, 10.0f / 2 * 0.02f},
                        {ForceMode::Acceleration, 10.0f * 0.02f},
                        {ForceMode::Impulse, 10.0f / 2},
                        {ForceMode::VelocityChange, 10.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Restart();
    GameObject& b = Ball({0, 0, 0});
    auto& rb = *b.GetComponent<Rigidbody>();
    rb.SetMass(2);
    rb.SetUseGravity(false);
    rb.AddForce({10, 0, 0}, c.mode);
    StepPhysics(1);
    EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f);
    // Forces last one step; velocity changes stay.
    StepPhysics(1);
    // Had the force stayed for a second step, the Force case would read 0.2 and Acceleration 0.4.
    EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f);
  }
}

TEST_F(RigidbodyTest, TorqueTurnsTheBodyAndIsCappedByMaxAngularVelocity) {
  GameObject& b = Ball({0, 0, 0});
  auto& rb = *b.GetComponent<Rigidbody>();
  rb.SetUseGravity(false);
  // The default angular drag of 0.05 would cost about 0.7 degrees over the 25 steps, more than the
  // tolerance of the angle check below.
  rb.SetAngularDrag(0);
  rb.AddRelativeTorque({0, 2, 0}, ForceMode::VelocityChange);
  StepPhysics(25);  // 0.5 s at 2 rad/s
  EXPECT_NEAR(b.transform().eulerAngles().y, 57.29578f, 0.5f);
  rb.AddTorque({0, 100, 0}, ForceMode::VelocityChange);
  StepPhysics(1);
  // The two changes add up to 2 + 100 = 102 rad/s, which the default limit cuts to 7.
  EXPECT_NEAR(rb.angularVelocity().magnitude(), 7, 1e-3f);
}

TEST_F(RigidbodyTest, DragGravityAndConstraints) {
  GameObject& dragged = Ball({0, 10, 0});
  auto& d = *dragged.GetComponent<Rigidbody>();
  d.SetUseGravity(false);
  d.SetDrag(5);
  d.SetVelocity({10, 0, 0});
  GameObject& frozen = Ball({5, 10, 0});
  auto& f = *frozen.GetComponent<Rigidbody>();
  f.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  f.SetVelocity({0, 0, 1});
  StepPhysics(10);
  // Each step keeps 1 - 5 * 0.02 = 0.9 of the velocity, so ten steps leave 10 * 0.9^10, about 3.49
  // m/s.
  EXPECT_NEAR(d.velocity().x, 10 * std::pow(1 - 5 * 0.02f, 10.0f), 1e-3f);
  EXPECT_FLOAT_EQ(dragged.transform().position().y, 10);
  // Gravity still acts on this body, so only the frozen axis holds it up; z stays free and covers
  // 1 m/s * 0.2 s.
  EXPECT_FLOAT_EQ(frozen.transform().position().y, 10);
  EXPECT_NEAR(frozen.transform().position().z, 0.2f, 1e-4f);
}

TEST_F(RigidbodyTest, SettingTheTransformOfADynamicBodyTeleportsIt) {
  Ground();
  GameObject& b = Ball({0, 0.5f, 0});
  StepPhysics(10);
  b.transform().SetPosition({8, 3, 0});
  StepPhysics(1);
  EXPECT_NEAR(b.transform().position().x, 8, 1e-4f);
  // Both bounds matter: one step of gravity drops the ball about 0.004 m, so it must be just below
  // 3, neither held there nor back at its old height.
  EXPECT_LT(b.transform().position().y, 3);
  EXPECT_GT(b.transform().position().y, 2.9f);
}

TEST_F(RigidbodyTest, KinematicMovePositionTravelsAndPushesDynamicBodies) {
  Ground();
  GameObject& pusher = Create("Pusher");
  pusher.transform().SetPosition({-3, 0.5f, 0});
  pusher.AddComponent<BoxCollider>().SetSize({1, 1, 3});
  auto& k = pusher.AddComponent<Rigidbody>();
  k.SetIsKinematic(true);
  GameObject& crate = Create("Crate");
  crate.transform().SetPosition({0, 0.5f, 0});
  crate.AddComponent<BoxCollider>();
  crate.AddComponent<Rigidbody>();
  StepPhysics(5);
  for (int i = 1; i <= 100; ++i) {
    // 5 cm per step is 2.5 m/s; the target is worked out from the starting point, so the 100th
    // call asks for x = 2.
    k.MovePosition({-3 + i * 0.05f, 0.5f, 0});
    StepPhysics(1);
  }
  EXPECT_NEAR(pusher.transform().position().x, 2, 1e-4f);
  EXPECT_NEAR(pusher.transform().position().y, 0.5f, 1e-4f);
  // The pusher's front face ends at 2 + 0.5, so the crate's centre has to be beyond it.
  EXPECT_GT(crate.transform().position().x, 2.5f);
}

TEST_F(RigidbodyTest, BadInputIsLoggedAndNeverCrashesOrLeavesNaN) {
  Ground();
  // Zero mass on a dynamic body: logged, made kinematic, does not fall.
  GameObject& massless = Ball({0, 3, 0});
  auto& m = *massless.GetComponent<Rigidbody>();
  m.SetMass(0);
  EXPECT_TRUE(m.isKinematic());
  EXPECT_TRUE(log().Contains(
      "Rigidbody on 'Ball': mass 0 is not valid for a dynamic body; the body is made kinematic"));
  m.SetIsKinematic(false);
  EXPECT_TRUE(m.isKinematic());
  // Colliders with a zero or negative size: logged, clamped, still simulated.
  GameObject& flat = Create("Flat");
  flat.transform().SetPosition({3, 2, 0});
  flat.AddComponent<BoxCollider>().SetSize({0, -1, 1});
  flat.AddComponent<Rigidbody>();
  GameObject& dot = Create("Dot");
  dot.transform().SetPosition({-3, 2, 0});
  dot.AddComponent<SphereCollider>().SetRadius(-2);
  dot.AddComponent<Rigidbody>();
  // Non-finite inputs are refused.
  GameObject& ball = Ball({6, 2, 0});
  auto& rb = *ball.GetComponent<Rigidbody>();
  rb.AddForce({NAN, 0, 0});
  rb.SetVelocity({0, INFINITY, 0});
  rb.AddTorque({0, NAN, 0}, ForceMode::Impulse);
  rb.MovePosition({NAN, 0, 0});
  StepPhysics(100);
  EXPECT_TRUE(log().Contains("BoxCollider on 'Flat': size (0, -1, 1)"));
  EXPECT_TRUE(log().Contains("SphereCollider on 'Dot': radius -2 is not positive"));
  // One line each for the force, velocity, torque and position above. The massless body is called
  // 'Ball' too, but its message is worded differently and is not counted.
  EXPECT_EQ(log().Count("Rigidbody on 'Ball': ignored a non-finite"), 4);
  EXPECT_FLOAT_EQ(massless.transform().position().y, 3);
  for (GameObject* o : {&massless, &flat, &dot, &ball}) {
    EXPECT_TRUE(Finite(o->transform().position())) << o->name();
    EXPECT_GT(o->transform().position().y, -0.1f) << o->name();
  }
}

TEST_F(RigidbodyTest, CentreOfMassFollowsTheCollidersUnlessSet) {
  GameObject& b = Create("Dumbbell");
  b.AddComponent<Rigidbody>();
  GameObject& big = Create("Big", &b.transform());
  big.transform().SetLocalPosition({1, 0, 0});
  big.AddComponent<BoxCollider>().SetSize({2, 2, 2});
  GameObject& small = Create("Small", &b.transform());
  small.transform().SetLocalPosition({-1, 0, 0});
  small.AddComponent<BoxCollider>().SetSize({1, 1, 1});
  auto& rb = *b.GetComponent<Rigidbody>();
  // Readable before the first step (set-ups read it when they start).
  EXPECT_NEAR(rb.centerOfMass().x, (8.0f * 1 - 1.0f) / 9.0f, 1e-4f);
  StepPhysics(1);
  // Volumes of 8 and 1 at x = 1 and x = -1 give (8 - 1) / 9, about 0.78; the step must not change
  // what was read before it.
  EXPECT_NEAR(rb.centerOfMass().x, (8.0f * 1 - 1.0f) / 9.0f, 1e-4f);
  rb.SetCenterOfMass({0, -1, 0});
  StepPhysics(1);
  // Compared exactly, as a centre that was set must not be recomputed from the colliders during
  // the step.
  EXPECT_EQ(rb.centerOfMass(), Vector3(0, -1, 0));
  EXPECT_TRUE(Finite(rb.worldCenterOfMass()));
}

TEST_F(RigidbodyTest, IgnoredLayersPassThroughEachOther) {
  GameObject& ground = Ground();
  ground.SetLayer(9);
  GameObject& ghost = Ball({0, 2, 0});
  ghost.SetLayer(10);
  Physics::IgnoreLayerCollision(9, 10);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 9));
  StepPhysics(50);
  // In 1 s the ball falls about 5 m to y = -3; a ground that stopped it would hold it at 0.5.
  EXPECT_LT(ghost.transform().position().y, -1);
}

TEST_F(RigidbodyTest, AKinematicBodyWithoutCollidersStillMovesAndReportsItsOwnVelocity) {
  // Such a body touches nothing, so the step mostly leaves it alone; what is asked of it still
  // happens at the next step: a move, and a set velocity replaced by the world's own (at rest).
  GameObject& walker = Create("Walker");
  auto& rb = walker.AddComponent<Rigidbody>();
  rb.SetIsKinematic(true);
  StepPhysics(3);
  rb.MovePosition({3, 0, 1});
  EXPECT_EQ(walker.transform().position(), Vector3::zero()) << "a move waits for the step";
  StepPhysics(1);
  EXPECT_EQ(walker.transform().position(), Vector3(3, 0, 1));
  rb.SetVelocity({1, 0, 0});
  rb.SetAngularVelocity({0, 1, 0});
  StepPhysics(1);
  EXPECT_EQ(rb.velocity(), Vector3::zero());
  EXPECT_EQ(rb.angularVelocity(), Vector3::zero());
  rb.MoveRotation(Quaternion::Euler(0, 90, 0));
  StepPhysics(2);
  // Compared by angle, as q and -q are the same rotation with different components.
  EXPECT_LT(Quaternion::Angle(walker.transform().rotation(), Quaternion::Euler(0, 90, 0)), 0.01f);
}

}  // namespace
}  // namespace engine
