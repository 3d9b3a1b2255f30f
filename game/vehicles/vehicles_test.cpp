/*
 * Checks the bus and the car part by part on hand-built objects, without the builders, so that the
 * effect of single fields can be seen. BusTest puts a bus on two crossing roads and steers it with
 * a scripted stick. CarTest floats a car without gravity, calls its ground probes directly and
 * reads the torques and angles on the wheels. Frame advances the scripts and StepPhysics the
 * physics steps, after which the results are read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/prefab.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/joystick.h"
#include "game/progress/character.h"
#include "game/vehicles/car_system.h"
#include "game/vehicles/car_tag.h"
#include "game/vehicles/counter_rotation_force.h"
#include "game/vehicles/p_movement.h"
#include "toolkit/car/vantor_esp.h"

namespace {

// --- The player's bus -----------------------------------------------------------------------

class BusTest : public engine::testing::EngineTest {
 public:
  // The bus stays inactive until its stick, models and effects are linked, then starts with all of
  // them in place. Character is made first, because the bus has to find it by its first frame.
  BusTest() {
    auto& progress = Create("Progress");
    character = &progress.AddComponent<Character>();

    // A road along x (from -20 to 20, 4 m wide) crossing one along z at the origin.
    auto road = [&](float sx, float sz) {
      auto& r = Create("road");
      r.AddComponent<engine::NavMeshSurface>().size = {sx, 0, sz};
    };
    road(40, 4);
    road(4, 40);

    stick = &Create("joystick").AddComponent<engine::Joystick>();
    stick->readKeyboard = false;

    auto& busObj = Create("Bus");
    busObj.SetActive(false);
    busObj.SetTag("Player");
    busObj.AddComponent<engine::NavMeshAgent>().speed = 6;
    busObj.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    bus = &busObj.AddComponent<pMovement>();
    bus->joyStick = stick;
    // The bus tells small from big, and standing from driving, by child order, so the small or
    // standing child must be made first.
    auto& models = Create("models", &busObj.transform());
    small = &Create("small", &models.transform());
    big = &Create("big", &models.transform());
    bus->busModelHolder = &models;
    for (int i = 0; i < 2; ++i) {
      auto& holder = Create("effects" + std::to_string(i + 1), &busObj.transform());
      standing[i] = &Create("standing", &holder.transform());
      driving[i] = &Create("driving", &holder.transform());
      (i == 0 ? bus->effectHolder1 : bus->effectHolder2) = &holder;
    }
    busObj.SetActive(true);
  }

  Character* character = nullptr;
  engine::Joystick* stick = nullptr;
  pMovement* bus = nullptr;
  engine::GameObject *small = nullptr, *big = nullptr;
  engine::GameObject* standing[2] = {};
  engine::GameObject* driving[2] = {};
};

// Levels up to 6 show the small bus and 7 on the big one, so the two values sit on either side of
// the switch.
TEST_F(BusTest, TheModelFollowsTheBusLevel) {
  character->busLevel = 6;
  Frame(1);
  EXPECT_EQ(bus->myChar.get(), character);
  EXPECT_TRUE(small->activeSelf());
  EXPECT_FALSE(big->activeSelf());
  EXPECT_TRUE(bus->effectHolder1->activeSelf());
  EXPECT_FALSE(bus->effectHolder2->activeSelf());

  character->busLevel = 7;
  Frame(1);
  EXPECT_TRUE(small->activeSelf()) << "the model changes only at BusLevelCheck";
  bus->BusLevelCheck();
  EXPECT_FALSE(small->activeSelf());
  EXPECT_TRUE(big->activeSelf());
  EXPECT_FALSE(bus->effectHolder1->activeSelf());
  EXPECT_TRUE(bus->effectHolder2->activeSelf());
}

// The limit is exclusive: at exactly 0.2 the bus still stands, at 0.21 it drives. The level 8 rows
// repeat this on the second effect group.
TEST_F(BusTest, AtRestAndUpToTwoTenthsTheBusStandsBeyondItDrives) {
  struct Case {
    engine::Vector2 stick;
    int busLevel;
    bool driving;
  } cases[] = {
      {{0, 0}, 1, false},    {{0.2f, 0}, 1, false}, {{0, -0.2f}, 1, false},
      {{0.21f, 0}, 1, true}, {{0.21f, 0}, 8, true}, {{0.2f, 0}, 8, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stick.x) + "," + std::to_string(c.stick.y) + " level " +
                 std::to_string(c.busLevel));
    character->busLevel = c.busLevel;
    Frame(1);
    bus->BusLevelCheck();
    const int group = c.busLevel < 7 ? 0 : 1;
    // An odd heading, so that a bus that snaps back to a default one at rest is caught.
    bus->transform().SetRotation(engine::Quaternion::Euler(0, 33, 0));
    const engine::Vector3 before = bus->transform().position();
    stick->SetScriptedDirection(c.stick);
    Frame(1);
    EXPECT_EQ(standing[group]->activeSelf(), !c.driving);
    EXPECT_EQ(driving[group]->activeSelf(), c.driving);
    if (c.stick.x == 0 && c.stick.y == 0) {
      EXPECT_EQ(bus->movementVector, engine::Vector3::zero());
      EXPECT_LT(engine::Vector3::Distance(bus->transform().position(), before), 1e-4f) << "no move at rest";
      EXPECT_LT(engine::Quaternion::Angle(bus->transform().rotation(), engine::Quaternion::Euler(0, 33, 0)),
                0.01f)
          << "no turn at rest";
    }
    // The next case begins with a frame before its own direction is set, so the stick must be free
    // by then.
    stick->ClearScriptedDirection();
  }
}

TEST_F(BusTest, JoystickRightDrivesTowardsMinusXAndUpTowardsMinusZOnTheRoads) {
  Frame(1);
  ASSERT_TRUE(engine::NavMesh::isBuilt());
  stick->SetScriptedDirection({1, 0});
  AdvanceSeconds(1);
  engine::Vector3 p = bus->transform().position();
  EXPECT_NEAR(p.x, -6, 0.3f) << "one second at the agent's speed of 6";
  EXPECT_NEAR(p.z, 0, 0.05f);
  EXPECT_NEAR(engine::Vector3::Angle(bus->transform().forward(), {-1, 0, 0}), 0, 0.5f) << "it faces its way";

  // Back to the crossing, then up: towards -z.
  stick->SetScriptedDirection({-1, 0});
  // Retraces the first second, which brings the bus back to about x = 0, where it can turn onto
  // the z road.
  AdvanceSeconds(1);
  stick->SetScriptedDirection({0, 1});
  AdvanceSeconds(1);
  p = bus->transform().position();
  EXPECT_LT(p.z, -5);
  EXPECT_NEAR(engine::Vector3::Angle(bus->transform().forward(), {0, 0, -1}), 0, 0.5f);

  // Off the road is not a way: pushing right at z = -6 keeps it on the 4 m wide z road.
  stick->SetScriptedDirection({1, 0});
  // Unhindered, two seconds would carry it 12 metres; the road's edge is at x = -2, and 0.01 is
  // left for rounding.
  AdvanceSeconds(2);
  EXPECT_GT(bus->transform().position().x, -2.01f);
}

// --- The wheel car --------------------------------------------------------------------------

class CarTest : public engine::testing::EngineTest {
 public:
  // Builds the car under test and fills the fixture's pointers, which are null before; call it
  // once, first in a test. The root stays inactive until wheels, probes and settings are in place.
  // Motor 400, steering 25 and brake 1000 are the numbers the expectations work from.
  CarSystem& MakeCar() {
    auto& body = Create("car");
    body.SetActive(false);
    rb = &body.AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);  // it floats: its speed is what a test sets
    body.AddComponent<CarTag>();
    // Makes one corner: the wheel object, a child probe filed under its Wheel value, and the
    // collider. The car faces +z, so right wheels are at +x and front wheels at z = 1.5.
    auto wheel = [&](const char* name, Wheel which, engine::Vector3 at) {
      auto& w = Create(name, &body.transform());
      w.transform().SetLocalPosition(at);
      auto& probeObj = Create(std::string(name) + " probe", &w.transform());
      auto& probe = probeObj.AddComponent<CounterRotationForce>();
      probe.whichWheel = which;
      probes[static_cast<int>(which)] = &probe;
      return &w.AddComponent<engine::WheelCollider>();
    };
    car = &body.AddComponent<CarSystem>();
    car->FRWheelCollider = fr = wheel("FR", Wheel::FrontRight, {1, 0, 1.5f});
    car->FLWheelCollider = fl = wheel("FL", Wheel::FrontLeft, {-1, 0, 1.5f});
    car->RRWheelCollider = rr = wheel("RR", Wheel::RearRight, {1, 0, -1.5f});
    car->RLWheelCollider = rl = wheel("RL", Wheel::RearLeft, {-1, 0, -1.5f});
    car->motorPower = 400;
    car->breakForce = 1000;
    car->maxSteeringAngle = 25;
    car->maxSpeed = 20;
    car->oneWheelCounterForcePower = 300;
    car->rotCounterForce = true;
    car->espType = ESPSelection::MediumHandling;
    car->espConfiguration = std::make_shared<Vantor::Vantor_ESP>();
    stick = &Create("joystick").AddComponent<engine::Joystick>();
    stick->readKeyboard = false;
    car->joyStick = stick;
    body.SetActive(true);

    auto& roadObj = Create("road");
    roadObj.SetTag("Road");
    road = &roadObj.AddComponent<engine::BoxCollider>();
    auto& otherObj = Create("kerb");
    kerb = &otherObj.AddComponent<engine::BoxCollider>();
    return *car;
  }

  // Sets which probes touch the road, as the physics would report it.
  void Ground(bool frOn, bool flOn, bool rrOn, bool rlOn) {
    const bool on[4] = {frOn, flOn, rrOn, rlOn};
    // Stay raises a corner's flag and exit clears it, so each call replaces all four, in the order
    // of the Wheel values.
    for (int i = 0; i < 4; ++i) {
      if (on[i])
        probes[i]->OnTriggerStay(*road);
      else
        probes[i]->OnTriggerExit(*road);
    }
  }

  CarSystem* car = nullptr;
  engine::Rigidbody* rb = nullptr;
  engine::WheelCollider *fr = nullptr, *fl = nullptr, *rr = nullptr, *rl = nullptr;
  CounterRotationForce* probes[4] = {};
  engine::Joystick* stick = nullptr;
  engine::Collider* road = nullptr;
  engine::Collider* kerb = nullptr;
};

// For its first four seconds the car lowers its own motorPower: 400 becomes 300, then returns.
// Only the front wheels are driven, so the rear torque is 0.
TEST_F(CarTest, StartsWithTheMediumSuspensionAndThreeQuartersPowerForFourSeconds) {
  MakeCar();
  StepPhysics(1);
  for (auto* w : {fr, fl, rr, rl}) {
    EXPECT_EQ(w->suspensionSpring().spring, 40000);
    EXPECT_EQ(w->suspensionSpring().damper, 4000);
    EXPECT_EQ(w->suspensionSpring().targetPosition, 0.5f);
  }
  EXPECT_FLOAT_EQ(fl->motorTorque(), 300) << "0.75 of 400, and the car always drives forward";
  EXPECT_EQ(rr->motorTorque(), 0);
  AdvanceSeconds(3.9);
  EXPECT_FLOAT_EQ(car->motorPower, 300);
  // 3.9 and 0.2 seconds put the two readings on either side of the four-second mark; the step
  // after hands the restored power to the wheels.
  AdvanceSeconds(0.2);
  StepPhysics(1);
  EXPECT_FLOAT_EQ(car->motorPower, 400);
  EXPECT_FLOAT_EQ(fr->motorTorque(), 400);
}

TEST_F(CarTest, TheMotorStopsPushingAtMaxSpeedUntilTheCarSlowsDown) {
  MakeCar();
  // Waits out the reduced start, or the full torque would read 300.
  AdvanceSeconds(4.1);
  // 20 itself already cuts the torque. The last row comes after 35, so it shows that the motor
  // resumes once the speed is below the limit.
  struct Case {
    float speed;
    float torque;
  } cases[] = {{0, 400}, {19.9f, 400}, {20, 0}, {35, 0}, {19.5f, 400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    rb->SetVelocity({0, 0, c.speed});
    StepPhysics(1);
    EXPECT_FLOAT_EQ(fr->motorTorque(), c.torque);
    EXPECT_FLOAT_EQ(fl->motorTorque(), c.torque);
    // currentSpeed is in kilometres per hour: 20 metres per second reads 72.
    EXPECT_NEAR(car->currentSpeed, c.speed * 3.6f, 1e-3f);
  }
}

TEST_F(CarTest, SteersTheFrontWheelsFromTheJoystick) {
  MakeCar();
  stick->SetScriptedDirection({-0.5f, 0.3f});
  // The frame reads the stick and the step turns the wheels: -0.5 of 25 degrees is -12.5.
  Frame(1);
  StepPhysics(1);
  EXPECT_FLOAT_EQ(car->horizontalInput, -0.5f);
  EXPECT_FLOAT_EQ(car->verticalInput, 1) << "the throttle is not read from input";
  EXPECT_FLOAT_EQ(fr->steerAngle(), -12.5f);
  EXPECT_FLOAT_EQ(fl->steerAngle(), -12.5f);
  EXPECT_EQ(rr->steerAngle(), 0);
}

// The torque pushes the lifted side back down. With the right wheels off, the turn about +z is
// negative, which lowers the +x side; with the left wheels off it is positive. One missing wheel,
// one missing on each side, or all four give none.
TEST_F(CarTest, CounterTorqueOnlyWhenOneWholeSideHasLostTheRoad) {
  MakeCar();
  // A chassis to turn, floating (no gravity, no ground under the wheels).
  car->gameObject().AddComponent<engine::BoxCollider>().SetSize({2, 1, 4});
  rb->SetMass(1000);
  rb->SetUseGravity(false);
  rb->SetAngularDrag(0);
  StepPhysics(1);
  struct Case {
    bool fr, fl, rr, rl;
    int rollSign;  // of the turn about the forward axis (+z, the car faces +z)
  } cases[] = {
      {false, true, false, true, -1},  // both right off, both left on
      {true, false, true, false, 1},   // both left off, both right on
      {true, true, true, true, 0},    {false, false, false, false, 0},
      {true, false, false, true, 0},  // one probe on each side
      {false, true, true, true, 0},   // only one right wheel off
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fr) + std::to_string(c.fl) + std::to_string(c.rr) + std::to_string(c.rl));
    Ground(c.fr, c.fl, c.rr, c.rl);
    EXPECT_EQ(car->frOnGround, c.fr);
    EXPECT_EQ(car->rlOnGround, c.rl);
    // Clears the roll left by the case before, which would fail the rows that expect none.
    rb->SetAngularVelocity({});
    car->transform().SetRotation(engine::Quaternion::identity());
    StepPhysics(1);
    const engine::Vector3 w = rb->angularVelocity();
    if (c.rollSign == 0)
      EXPECT_NEAR(w.z, 0, 1e-4f);
    else
      EXPECT_GT(w.z * c.rollSign, 1e-3f);
    EXPECT_NEAR(w.x, 0, 1e-4f);
    EXPECT_NEAR(w.y, 0, 1e-4f);
  }

  // Switched off: nothing, whatever the probes say.
  Ground(false, true, false, true);
  // The same grounding as the first row, which did roll the car, so the switch alone explains the
  // zero.
  car->rotCounterForce = false;
  rb->SetAngularVelocity({});
  StepPhysics(1);
  EXPECT_NEAR(rb->angularVelocity().z, 0, 1e-4f);
}

// The kerb must neither raise nor clear a flag: leaving it while still on the road keeps the wheel
// grounded. Probes 0 and 3 are front right and rear left.
TEST_F(CarTest, ProbesListenOnlyToTheRoad) {
  MakeCar();
  Frame(1);
  probes[0]->OnTriggerStay(*kerb);
  EXPECT_FALSE(car->frOnGround);
  probes[0]->OnTriggerStay(*road);
  EXPECT_TRUE(car->frOnGround);
  probes[0]->OnTriggerExit(*kerb);
  EXPECT_TRUE(car->frOnGround);
  probes[0]->OnTriggerExit(*road);
  EXPECT_FALSE(car->frOnGround);
  probes[3]->OnTriggerStay(*road);
  EXPECT_TRUE(car->rlOnGround);
  EXPECT_FALSE(car->rrOnGround);
}

TEST_F(CarTest, AfterAnEmergencyStopItBrakesFiveTimesAsHardWithoutTheKey) {
  MakeCar();
  StepPhysics(2);
  for (auto* w : {fr, fl, rr, rl}) EXPECT_EQ(w->brakeTorque(), 0);
  HoldKey(engine::KeyCode::Space);
  StepPhysics(2);
  for (auto* w : {fr, fl, rr, rl}) EXPECT_EQ(w->brakeTorque(), 1000);
  ReleaseKey(engine::KeyCode::Space);
  car->EmergencyStop();
  StepPhysics(2);
  EXPECT_EQ(car->breakForceHolder, 5000);
  for (auto* w : {fr, fl, rr, rl}) EXPECT_EQ(w->brakeTorque(), 5000);
  // The key takes precedence over the emergency stop, so braking drops from 5000 to 1000.
  HoldKey(engine::KeyCode::Space);
  StepPhysics(2);
  EXPECT_EQ(fr->brakeTorque(), 1000) << "the held key brakes with breakForce";
}

}  // namespace
