// The active-ragdoll rig: strength, contacts, following, the master's moves, the leg stepper,
// the set-up checks and the grappling hook.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "engine/graphics/camera.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/random/random.h"
#include "engine/testing/engine_test.h"
#include "toolkit/character/vantor_animation_following.h"
#include "toolkit/character/vantor_collision_detector.h"
#include "toolkit/character/vantor_hooktest.h"
#include "toolkit/character/vantor_humanoid_builder.h"
#include "toolkit/character/vantor_humanoid_set_up.h"
#include "toolkit/character/vantor_leg_controller.h"
#include "toolkit/character/vantor_master_controller.h"
#include "toolkit/character/vantor_slave_controller.h"

namespace Vantor {
namespace {

using engine::KeyCode;
using engine::Vector3;

// Layer index; masks are built from it as 1u << 8 = 256.
constexpr int kGround = 8;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Shared set-up for the rig tests: Build makes the scene and a complete character, the three
// finders reach its controllers, and Throw supplies something to hit it with.
class CharacterTest : public engine::testing::EngineTest {
 protected:
  // A wide floor on the ground layer, a camera, and the character standing at the origin.
  Humanoid Build(HumanoidParams params = {}) {
    auto& floor = Create("Floor");
    floor.SetLayer(kGround);
    // Half the box's height below zero, which puts its top face at y = 0.
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().SetSize({200, 1, 200});
    auto& camera = Create("Camera");
    camera.AddComponent<engine::Camera>();
    camera.transform().SetPosition({0, 3, -10});
    params.camera = &camera.transform();
    // The floor's bit goes into both masks: it counts as ground to stand on, and touching it costs
    // no strength.
    params.groundMask = 1u << kGround;
    params.dontLooseStrengthLayerMask = 1u << kGround;
    Humanoid h = BuildHumanoid(scene(), params);
    Frame(1);  // set-ups run
    return h;
  }
  static Vantor_SlaveController& Slave(const Humanoid& h) {
    return *h.root->GetComponentInChildren<Vantor_SlaveController>();
  }
  static Vantor_AnimationFollowing& Follow(const Humanoid& h) {
    return *h.root->GetComponentInChildren<Vantor_AnimationFollowing>();
  }
  static Vantor_MasterController& Master(const Humanoid& h) {
    return *h.master->GetComponent<Vantor_MasterController>();
  }
  // A loose box on the default layer (not spared) thrown at the character's chest.
  engine::GameObject& Throw(Vector3 from, Vector3 velocity, float mass = 5) {
    auto& box = Create("Thrown");
    box.transform().SetPosition(from);
    box.AddComponent<engine::BoxCollider>().SetSize({0.4f, 0.4f, 0.4f});
    auto& body = box.AddComponent<engine::Rigidbody>();
    body.SetMass(mass);
    // Without gravity the box keeps the height and line it was thrown on until it hits something.
    body.SetUseGravity(false);
    body.SetVelocity(velocity);
    return box;
  }
};

// Follows one character through loss and recovery; each case starts from the strength the case
// before it left, so their order matters. At 0.02 s a step, 25 steps of contact cost 0.5 and 500
// free steps give 0.5 back. The coefficients run from 0.1 when limp to 1 at full strength: 0.1 +
// 0.9 × 0.5 = 0.55.
TEST_F(CharacterTest, StrengthFallsWithinASecondOfContactAndTakesTwentySecondsToComeBack) {
  Humanoid h = Build();
  auto& slave = Slave(h);
  auto& follow = Follow(h);
  ASSERT_TRUE(follow.isSetUp());
  struct Case {
    const char* what;
    int contacts;
    int steps;
    float strength;
    float forceCoefficient;
  };
  // From full strength: 0.5 s of contact, then 0.5 s more (fully limp), then 10 s and 10 s free.
  const Case cases[] = {
      {"half a second of contact", 1, 25, 0.5f, 0.55f},
      {"a full second: limp", 1, 25, 0.0f, 0.1f},
      {"ten seconds free", 0, 500, 0.5f, 0.55f},
      {"twenty seconds free: full strength", 0, 500, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < c.steps; ++i) {
      // Written again before each step, so the case decides the count and not contacts the
      // detectors reported.
      slave.currentNumberOfCollisions = c.contacts;
      StepPhysics(1);
    }
    EXPECT_NEAR(slave.currentStrength, c.strength, 1e-3f);
    EXPECT_NEAR(follow.forceCoefficient, c.forceCoefficient, 1e-3f);
    EXPECT_NEAR(follow.torqueCoefficient, c.forceCoefficient, 1e-3f);
  }
  // Summed float steps may leave a last sliver of strength for the next step or two.
  StepPhysics(2);
  EXPECT_EQ(slave.state, RagdollState::FOLLOWING_ANIMATION);
}

TEST_F(CharacterTest, AHitMakesItLoseStrengthAndItRecoversOnceFree) {
  Humanoid h = Build();
  auto& slave = Slave(h);
  Throw({-3, 1.2f, 0}, {8, 0, 0});
  int weakest = 100;
  bool lost = false;
  for (int i = 0; i < 150; ++i) {
    StepPhysics(1);
    // Kept once seen, since the state may have moved on before the loop ends.
    lost = lost || slave.state == RagdollState::LOOSING_STRENGTH;
    weakest = std::min(weakest, static_cast<int>(slave.currentStrength * 100));
  }
  EXPECT_TRUE(lost);
  EXPECT_LT(weakest, 100);
  // The box has gone by (or lies still): the count is back to zero and strength returns.
  engine::Destroy(engine::Scene::Find("Thrown"));
  // A few steps for the end of the contact to be counted before strength is measured.
  StepPhysics(5);
  EXPECT_EQ(slave.currentNumberOfCollisions, 0);
  const float before = slave.currentStrength;
  // One second of recovery at the rate of 1 per 20 s gains 0.05, capped at full strength.
  StepPhysics(50);
  EXPECT_EQ(slave.state, RagdollState::GAINING_STRENGTH);
  EXPECT_NEAR(slave.currentStrength, std::min(1.0f, before + 0.05f), 1e-3f);
}

TEST_F(CharacterTest, ContactsOnSparedLayersAreNotCountedOthersOnceInAndOnceOut) {
  struct Case {
    const char* what;
    int layer;
    int during;
  };
  const Case cases[] = {{"the ground layer", kGround, 0}, {"the default layer", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& controllerObject = Create("Controller");
    auto& controller = controllerObject.AddComponent<Vantor_SlaveController>();
    auto& limb = Create("Limb");
    limb.transform().SetPosition({0, 5, 0});
    limb.AddComponent<engine::SphereCollider>().SetRadius(0.3f);
    limb.AddComponent<engine::Rigidbody>().SetUseGravity(false);
    auto& detector = limb.AddComponent<Vantor_CollisionDetector>();
    detector.slaveController = &controller;
    detector.layerMask = 1u << kGround;
    auto& other = Create("Other");
    other.SetLayer(c.layer);
    // Centres 0.5 apart with radii of 0.3 each overlap by 0.1, so contact starts without movement.
    other.transform().SetPosition({0, 5.5f, 0});
    other.AddComponent<engine::SphereCollider>().SetRadius(0.3f);
    StepPhysics(2);
    EXPECT_EQ(controller.currentNumberOfCollisions, c.during);
    // Moving it far off ends the contact, which must take back what was added.
    other.transform().SetPosition({0, 50, 0});
    StepPhysics(2);
    EXPECT_EQ(controller.currentNumberOfCollisions, 0);
    engine::Destroy(&controllerObject);
    engine::Destroy(&limb);
    engine::Destroy(&other);
    Frame(1);
  }
}

TEST_F(CharacterTest, AContactThatBeganBeforeTheDetectorNeverDrivesTheCountBelowZero) {
  auto& controller = Create("Controller").AddComponent<Vantor_SlaveController>();
  auto& limb = Create("Limb");
  limb.transform().SetPosition({0, 5, 0});
  limb.AddComponent<engine::SphereCollider>().SetRadius(0.3f);
  limb.AddComponent<engine::Rigidbody>().SetUseGravity(false);
  auto& other = Create("Other");
  other.transform().SetPosition({0, 5.5f, 0});
  other.AddComponent<engine::SphereCollider>().SetRadius(0.3f);
  // The contact starts here, before there is a detector to see it.
  StepPhysics(2);
  auto& detector = limb.AddComponent<Vantor_CollisionDetector>();
  detector.slaveController = &controller;
  // Ends a contact the detector never counted; taking one off regardless would give -1.
  other.transform().SetPosition({0, 50, 0});
  StepPhysics(2);
  EXPECT_EQ(controller.currentNumberOfCollisions, 0);
  // A counted contact leaves with a detector that is switched off.
  other.transform().SetPosition({0, 5.5f, 0});
  StepPhysics(2);
  ASSERT_EQ(controller.currentNumberOfCollisions, 1);
  // The spheres still overlap and no step follows, so switching off must itself give the count
  // back.
  detector.SetEnabled(false);
  EXPECT_EQ(controller.currentNumberOfCollisions, 0);
}

TEST_F(CharacterTest, TheSlaveKeepsUpWithTheWalkingMasterAndCatchesUpWhenItStops) {
  Humanoid h = Build();
  auto& master = Master(h);
  const float limit = master.maxPossibleDistanceFromRagdoll;
  HoldKey(KeyCode::D);
  float worst = 0;
  // Three seconds of walking; the largest gap is kept because a lag in the middle would not show
  // at the end.
  for (int i = 0; i < 150; ++i) {
    StepPhysics(1);
    worst = std::max(worst, Vector3::Distance(h.slaveHips->position(), h.masterHips->position()));
  }
  ReleaseKey(KeyCode::D);
  EXPECT_EQ(master.state, CharacterState::WALKING);
  EXPECT_GT(h.master->transform().position().x, 2.5f) << "walked right at walkSpeed";
  EXPECT_LT(worst, limit);
  // One second for the ragdoll to close the gap left by walking.
  StepPhysics(50);
  EXPECT_EQ(master.state, CharacterState::IDLE);
  EXPECT_LT(Vector3::Distance(h.slaveHips->position(), h.masterHips->position()), 0.25f);
  EXPECT_GT(h.slaveHips->position().y, 0.6f) << "still standing";
}

TEST_F(CharacterTest, PushBackIsTheOffsetLimitedBySmoothstepOfTheDistanceOnTheGround) {
  struct Case {
    Vector3 slave, master;
    Vector3 expected;
  };
  // The second offset (0, 5, 3) has length √34 ≈ 5.83, so z becomes 3 / 5.83 = 0.5145 before y is
  // dropped. The third has no direction and must give zero, not NaN.
  const Case cases[] = {
      {{1, 0, 0}, {0, 0, 0}, {0.5f, 0, 0}},     // 1 of 2: smoothstep(0.5) = 0.5
      {{0, 5, 3}, {0, 0, 0}, {0, 0, 0.5145f}},  // beyond 2: length 1, then y dropped
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Vector3 p = Vantor_MasterController::PushBack(c.slave, c.master, 2);
    EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-3f);
  }
}

TEST_F(CharacterTest, AFallingMasterDropsUnderGravityAndMovesNoOtherWay) {
  Humanoid h = Build();
  auto& master = Master(h);
  // Far above the floor, with a walking key held to show that input does not move a falling
  // master.
  h.master->transform().SetPosition({1, 30, 0});
  HoldKey(KeyCode::D);
  // Speed grows before the position moves, so step n drops n × 9.81 × 0.02². The factors 1 to 10
  // add up to 55, a fall of about 0.216.
  StepPhysics(10);
  EXPECT_EQ(master.state, CharacterState::FALLING);
  EXPECT_FLOAT_EQ(h.master->transform().position().x, 1);
  EXPECT_FLOAT_EQ(h.master->transform().position().z, 0);
  // v_n = -g t n, y_n = y_0 - g t^2 n (n + 1) / 2
  EXPECT_NEAR(h.master->transform().position().y, 30 - 9.81f * 0.02f * 0.02f * 55, 1e-3f);
}

TEST_F(CharacterTest, WithoutInputTheMasterTurnsToTheCameraHeadingAndLogsNothing) {
  HumanoidParams params;
  Humanoid h = Build(params);
  engine::Scene::Find("Camera")->transform().SetEulerAngles({0, 40, 0});
  // Drops messages from the build, so the checks below see this run alone.
  log().Clear();
  StepPhysics(250);
  EXPECT_NEAR(h.master->transform().eulerAngles().y, 40, 0.5f);
  EXPECT_TRUE(Finite(h.master->transform().position()));
  EXPECT_NEAR(h.master->transform().position().x, 0, 0.05f) << "no input: no move beyond the push-back";
  EXPECT_TRUE(log().Errors().empty());
  EXPECT_EQ(log().Count("non-finite"), 0);
}

TEST_F(CharacterTest, ABodySwitchedOffInTheLimbProfileGetsNoDriveNoTargetAndNoForce) {
  Humanoid h = Build();
  auto& follow = Follow(h);
  const std::size_t off = 4;  // the left forearm
  follow.limbProfile[off] = false;
  follow.slaveRigidbodies()[off]->SetVelocity({0, 0, 0});
  h.masterHips->SetLocalRotation(engine::Quaternion::Euler(0, 30, 0));  // every target moves
  auto* offJoint = follow.slaveConfigurableJoints[off].get();
  // Body 3 stays switched on as the control: both limbs get the same master rotation, so a
  // difference comes from the profile.
  auto* onJoint = follow.slaveConfigurableJoints[3].get();
  // Values the follower would overwrite if it drove this joint; finding 7 and identity afterwards
  // shows it was skipped.
  offJoint->SetSlerpDrive({7, 7, 7});
  offJoint->SetTargetRotation(engine::Quaternion::identity());
  engine::Quaternion masterArm = engine::Quaternion::Euler(50, 0, 0);
  follow.masterRigidTransforms[off]->SetLocalRotation(masterArm);
  follow.masterRigidTransforms[3]->SetLocalRotation(masterArm);
  StepPhysics(1);
  EXPECT_EQ(offJoint->slerpDrive().positionSpring, 7);
  EXPECT_EQ(offJoint->targetRotation(), engine::Quaternion::identity());
  EXPECT_EQ(onJoint->slerpDrive().positionSpring, follow.maxJointTorque);
  EXPECT_NE(onJoint->targetRotation(), engine::Quaternion::identity());
}

TEST_F(CharacterTest, AFollowerSwitchedOffIsDeadWithSlackJointsAndComesBackAtTheNextStep) {
  Humanoid h = Build();
  auto& slave = Slave(h);
  auto& follow = Follow(h);
  // The first step turns the cleared flag into DEAD with zero springs and sets it again; the
  // second returns to following.
  follow.isAlive = false;
  StepPhysics(1);
  EXPECT_EQ(slave.state, RagdollState::DEAD);
  EXPECT_EQ(follow.slaveConfigurableJoints[1]->slerpDrive().positionSpring, 0);
  EXPECT_TRUE(follow.isAlive) << "the dead time starts out passed";
  StepPhysics(1);
  EXPECT_EQ(slave.state, RagdollState::FOLLOWING_ANIMATION);
}

TEST_F(CharacterTest, TheLegsStepInTurnWhileTheCharacterWalks) {
  Humanoid h = Build();
  Vantor_LegController& legs = *h.legs;
  std::string order;
  int left = 0, right = 0;
  HoldKey(KeyCode::D);
  for (int i = 0; i < 360; ++i) {
    Frame(1);
    // A counter that changed during this frame adds its letter, so the string records the order of
    // steps.
    if (legs.leftSteps() != left) order += "L";
    if (legs.rightSteps() != right) order += "R";
    left = legs.leftSteps();
    right = legs.rightSteps();
  }
  ASSERT_GE(order.size(), 4u) << order;
  EXPECT_EQ(order[0], 'L');
  // Neighbouring letters that differ mean that neither foot stepped twice in a row.
  for (std::size_t i = 1; i < order.size(); ++i) EXPECT_NE(order[i], order[i - 1]) << order;
  EXPECT_EQ(order.find("RR"), std::string::npos);
  // The feet stand on the floor.
  EXPECT_NEAR(legs.ShouldReallyBeL.y, 0, 1e-2f);
}

// A soak test of 200 simulated seconds with random keys, hits and deaths; it looks for NaN and
// infinity and for logged errors, not for a particular pose.
TEST_F(CharacterTest, RandomInputForTenThousandStepsLeavesEverythingFinite) {
  Humanoid h = Build();
  auto& follow = Follow(h);
  // A fixed seed repeats the same sequence, so a failure can be reproduced.
  engine::Random::InitState(20240601);
  const KeyCode keys[] = {KeyCode::W, KeyCode::A, KeyCode::S, KeyCode::D, KeyCode::LeftShift};
  for (int step = 0; step < 10000; ++step) {
    // Every tenth step each key is drawn afresh and is down with a chance of 0.3; it keeps that
    // state in between.
    if (step % 10 == 0)
      for (KeyCode k : keys) engine::Input::SetKey(k, engine::Random::value() < 0.3f);
    // Fires at steps 250, 750, 1250 and so on; the throws below come at 150, 450, 750, so the two
    // sometimes coincide.
    if (step % 500 == 250) follow.isAlive = false;
    if (step % 300 == 150) {
      Vector3 at = h.slaveHips->position() + Vector3{-2, engine::Random::Range(0.0f, 1.5f), 0};
      Throw(at, {engine::Random::Range(2.0f, 15.0f), 0, engine::Random::Range(-2.0f, 2.0f)},
            engine::Random::Range(0.5f, 20.0f));
    }
    // Random walking can pass the floor's edge at 100 units; a master that has dropped below -20
    // is put back at the origin.
    if (h.master->transform().position().y < -20) PlaceHumanoid(h, {0, 0, 0});
    StepPhysics(1);
  }
  for (auto& body : follow.slaveRigidbodies()) {
    EXPECT_TRUE(Finite(body->position())) << body->gameObject().name();
    EXPECT_TRUE(Finite(body->velocity())) << body->gameObject().name();
  }
  EXPECT_TRUE(Finite(h.master->transform().position()));
  // The end state does not show what happened on the way, so the log is checked too.
  EXPECT_EQ(log().Count("non-finite"), 0);
  // The message is evaluated when the check fails, that is with at least one error, so front() has
  // an element.
  EXPECT_TRUE(log().Errors().empty()) << log().Errors().front();
}

TEST_F(CharacterTest, TheSetUpReportsEachMissingReferenceInOrder) {
  auto& root = Create("Rig");
  // No frame runs before the check: adding the component with nothing assigned must log the
  // messages at once.
  root.AddComponent<Vantor_HumanoidSetUp>();
  const std::vector<std::string> expected = {
      "masterRoot not assigned.",   "slaveRoot not assigned.",    "characterCamera not assigned.",
      "MasterControler not found.", "SlaveController not found.", "AnimationFollowing not found.",
      "Animator not found."};
  EXPECT_EQ(log().Errors(), expected);
}

TEST_F(CharacterTest, SkeletonsThatDoNotMatchStopTheFollowerWithAWarning) {
  struct Case {
    const char* what;
    bool extraMasterBone;
    bool jointMissing;
    const char* warning;
  };
  const Case cases[] = {
      {"counts differ", true, false, "Master transform count does not equal slave transform count.\n"},
      {"a body without a joint", false, true,
       "Rigidbody Knee (GameObject) doesn't have configurable joint\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The builder captures c by reference, which holds because the prefab is instantiated within
    // the same iteration.
    engine::Prefab rig{
        "Rig", [&](engine::GameObject& root) {
          auto& s = root.scene();
          auto& masterRoot = s.CreateGameObject("MasterHips", &root.transform());
          s.CreateGameObject("Knee", &masterRoot.transform());
          // Gives the master three transforms against the slave's two.
          if (c.extraMasterBone) s.CreateGameObject("Extra", &masterRoot.transform());
          auto& slaveRoot = s.CreateGameObject("SlaveHips", &root.transform());
          slaveRoot.AddComponent<engine::SphereCollider>();
          slaveRoot.AddComponent<engine::Rigidbody>();
          auto& knee = s.CreateGameObject("Knee", &slaveRoot.transform());
          knee.AddComponent<engine::SphereCollider>();
          knee.AddComponent<engine::Rigidbody>();
          // The slave's root has no joint in either case; the expected warning names the knee
          // alone.
          if (!c.jointMissing) knee.AddComponent<engine::ConfigurableJoint>();
          auto& setUp = root.AddComponent<Vantor_HumanoidSetUp>();
          setUp.masterRoot = &masterRoot.transform();
          setUp.slaveRoot = &slaveRoot.transform();
          s.CreateGameObject("Follower", &root.transform()).AddComponent<Vantor_AnimationFollowing>();
        }};
    engine::GameObject& copy = engine::Instantiate(rig);
    // Drops what instantiation logged; the follower's warning is expected from the frame that
    // follows.
    log().Clear();
    Frame(1);
    EXPECT_EQ(log().Count(c.warning), 1);
    EXPECT_FALSE(copy.GetComponentInChildren<Vantor_AnimationFollowing>()->isSetUp());
    engine::Destroy(&copy);
    Frame(1);
  }
}

TEST_F(CharacterTest, TheHookTethersToWhatItsRayHitsAndHoldsTheBodyOnTheTether) {
  auto& wall = Create("Wall");
  // The wall is 1 thick and centred at z = 10, so its near face, where the tether should attach,
  // is at 9.5.
  wall.transform().SetPosition({0, 5, 10});
  wall.AddComponent<engine::BoxCollider>().SetSize({10, 10, 1});
  auto& ball = Create("Ball");
  ball.transform().SetPosition({0, 5, 0});
  ball.AddComponent<engine::SphereCollider>().SetRadius(0.2f);
  auto& body = ball.AddComponent<engine::Rigidbody>();
  body.SetUseGravity(false);
  auto& hook = ball.AddComponent<Vantor_HookTest>();
  HoldKey(KeyCode::Space);
  Frame(1);
  ReleaseKey(KeyCode::Space);
  ASSERT_TRUE(hook.tethered);
  EXPECT_NEAR(hook.tetherLength, 9.5f, 1e-3f);
  EXPECT_NEAR(hook.tetherPoint.z, 9.5f, 1e-3f);
  // Moving away: the outward speed goes and the body stays on the tether's sphere.
  body.SetVelocity({3, 0, -4});
  StepPhysics(3);
  EXPECT_NEAR(Vector3::Distance(ball.transform().position(), hook.tetherPoint), 9.5f, 0.1f);
  // The -4 along z pointed straight away from the tether point and has to vanish, while the 3
  // along x was sideways and stays.
  EXPECT_NEAR(body.velocity().z, 0, 0.2f);
  EXPECT_NEAR(body.velocity().x, 3, 0.2f);
  // Held, the key lets go on the next frame.
  HoldKey(KeyCode::Space);
  Frame(1);
  EXPECT_FALSE(hook.tethered);
}

}  // namespace
}  // namespace Vantor
