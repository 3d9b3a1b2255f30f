/*
 * Checks the handling presets, the simple car and the trailing camera through the test engine's
 * frames and physics steps. The car tests share a fixture whose MakeCar wires a car by hand and
 * keeps pointers to its wheels, so a test can compare what the car wrote to each collider. Input
 * is simulated by holding and releasing keys, and time must be advanced before results are read.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/prefab.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/math/quaternion.h"
#include "engine/physics/wheel_collider.h"
#include "engine/testing/engine_test.h"
#include "toolkit/car/vantor_car_cam.h"
#include "toolkit/car/vantor_esp.h"
#include "toolkit/car/vantor_simple_car_system.h"

namespace Vantor {
namespace {

TEST(VantorEsp, FillsThePresetsOnceUntilEnabledAgain) {
  Vantor_ESP esp;
  EXPECT_FALSE(esp.IsInit());
  EXPECT_EQ(esp.MediumHandling(), Vantor_SuspensionSpring{});

  esp.InitSettings();
  EXPECT_TRUE(esp.IsInit());
  EXPECT_EQ(esp.StrongHandling(), (Vantor_SuspensionSpring{60000, 6000, 0.5f}));
  EXPECT_EQ(esp.MediumHandling(), (Vantor_SuspensionSpring{40000, 4000, 0.5f}));
  EXPECT_EQ(esp.WeakHandling(), (Vantor_SuspensionSpring{20000, 2500, 0.5f}));

  // OnEnable clears the flag and leaves the old numbers, so the checks below look at IsInit()
  // rather than at the values.
  esp.OnEnable();
  EXPECT_FALSE(esp.IsInit());
  EXPECT_EQ(esp.Preset(99), nullptr);
  EXPECT_FALSE(esp.IsInit()) << "an unknown preset fills nothing";
  ASSERT_NE(esp.Preset(2), nullptr);
  EXPECT_TRUE(esp.IsInit());
}

// Holds the car under test; MakeCar overwrites these pointers, so they refer to the latest car.
class SimpleCarTest : public engine::testing::EngineTest {
 public:
  engine::GameObject* body = nullptr;
  engine::WheelCollider *rr = nullptr, *rl = nullptr, *fr = nullptr, *fl = nullptr;
  engine::Transform *rrModel = nullptr, *flModel = nullptr;

  Vantor_SimpleCarSystem& MakeCar(ESPSelect type) {
    body = &Create("car");
    // Stays inactive while wheels and settings are added, so Start sees the finished wiring.
    body->SetActive(false);
    auto wheel = [&](const char* name, engine::Vector3 at) {
      auto& w = Create(name, &body->transform());
      w.transform().SetLocalPosition(at);
      return &w.AddComponent<engine::WheelCollider>();
    };
    fr = wheel("FR", {1, 0, 1.5f});
    fl = wheel("FL", {-1, 0, 1.5f});
    rr = wheel("RR", {1, 0, -1.5f});
    rl = wheel("RL", {-1, 0, -1.5f});
    // Models exist for two wheels; the other two references stay unset, which the car must skip
    // when it places models.
    rrModel = &Create("RR model").transform();
    flModel = &Create("FL model").transform();
    auto& car = body->AddComponent<Vantor_SimpleCarSystem>();
    car.espType = type;
    car.motorPower = 500;
    car.breakForce = 3000;
    car.maxSteeringAngle = 30;
    car.espConfiguration = std::make_shared<Vantor_ESP>();
    car.FRWheelCollider = fr;
    car.FLWheelCollider = fl;
    car.RRWheelCollider = rr;
    car.RLWheelCollider = rl;
    car.RRWheelTransform = rrModel;
    car.FLWheelTransform = flModel;
    body->SetActive(true);
    return car;
  }
};

TEST_F(SimpleCarTest, SuspensionComesFromTheChosenPreset) {
  struct Case {
    int type;
    engine::JointSpring expected;
  } cases[] = {
      {0, {60000, 6000, 0.5f}},
      {1, {40000, 4000, 0.5f}},
      {2, {20000, 2500, 0.5f}},
      {7, {1, 2, 0.25f}},  // outside 0..2: the suspension stays as it was
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    auto& car = MakeCar(static_cast<ESPSelect>(c.type));
    // These marker values show whether the car wrote anything. They are set after activation, so
    // the presets can only win if Start runs later, with the step below.
    for (auto* w : {fr, fl, rr, rl}) w->SetSuspensionSpring({1, 2, 0.25f});
    StepPhysics(1);
    for (auto* w : {fr, fl, rr, rl}) {
      EXPECT_EQ(w->suspensionSpring().spring, c.expected.spring);
      EXPECT_EQ(w->suspensionSpring().damper, c.expected.damper);
      EXPECT_EQ(w->suspensionSpring().targetPosition, c.expected.targetPosition);
    }
    // The next case builds another car at the same spot, so this one is removed first.
    engine::Destroy(&car.gameObject());
    Frame(1);
  }
}

TEST_F(SimpleCarTest, FullRightSteersOnlyTheFrontWheelsAndDrivesOnlyThem) {
  MakeCar(ESPSelect::WeakHandling);
  HoldKey(engine::KeyCode::D);
  HoldKey(engine::KeyCode::W);
  AdvanceSeconds(2);  // the smoothed axes reach full deflection
  StepPhysics(1);
  // Full deflection is 1, so the angle is 30 × 1 and each front torque below is 500 × 1.
  EXPECT_FLOAT_EQ(fr->steerAngle(), 30);
  EXPECT_FLOAT_EQ(fl->steerAngle(), 30);
  EXPECT_EQ(rr->steerAngle(), 0);
  EXPECT_EQ(rl->steerAngle(), 0);
  EXPECT_FLOAT_EQ(fr->motorTorque(), 500);
  EXPECT_FLOAT_EQ(fl->motorTorque(), 500);
  EXPECT_EQ(rr->motorTorque(), 0);
  EXPECT_EQ(rl->motorTorque(), 0);
  // The wheel models sit on their colliders' poses.
  engine::Vector3 pos;
  engine::Quaternion rot;
  fl->GetWorldPose(pos, rot);
  EXPECT_NEAR(engine::Vector3::Distance(flModel->position(), pos), 0, 1e-5f);
  rr->GetWorldPose(pos, rot);
  EXPECT_NEAR(engine::Vector3::Distance(rrModel->position(), pos), 0, 1e-5f);
}

TEST_F(SimpleCarTest, ReleasingSpaceTakesAllBrakeTorqueAway) {
  auto& car = MakeCar(ESPSelect::WeakHandling);
  HoldKey(engine::KeyCode::Space);
  StepPhysics(2);  // the key is read at the physics step after the frame that saw it
  EXPECT_TRUE(car.isBreaking);
  // breakForce reaches all four wheels, unlike the motor torque.
  for (auto* w : {fr, fl, rr, rl}) EXPECT_EQ(w->brakeTorque(), 3000);
  ReleaseKey(engine::KeyCode::Space);
  StepPhysics(2);
  EXPECT_FALSE(car.isBreaking);
  for (auto* w : {fr, fl, rr, rl}) EXPECT_EQ(w->brakeTorque(), 0);
}

class CarCamTest : public engine::testing::EngineTest {};

// Non-zero speeds make sure it is the unset target that keeps the camera still.
TEST_F(CarCamTest, WithoutATargetItStaysPut) {
  auto& cam = Create("cam").AddComponent<Vantor_CarCam>();
  cam.translateSpeed = 10;
  cam.rotationSpeed = 10;
  cam.transform().SetPosition({1, 2, 3});
  Frame(5);
  EXPECT_EQ(cam.transform().position(), (engine::Vector3{1, 2, 3}));
  EXPECT_EQ(cam.transform().rotation(), engine::Quaternion::identity());
}

TEST_F(CarCamTest, TrailsTheOffsetInTheTargetsSpaceAndFacesAwayUnlessUiCamera) {
  auto& car = Create("car");
  car.transform().SetPosition({10, 0, 0});
  car.transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));  // the car's back is -x
  for (bool ui : {false, true}) {
    SCOPED_TRACE(ui);
    auto& cam = Create("cam").AddComponent<Vantor_CarCam>();
    cam.target = &car.transform();
    cam.offSet = {0, 2, -5};
    cam.translateSpeed = 50;  // 50 × 0.02 = the whole way in one frame
    cam.rotationSpeed = 50;
    cam.isUICam = ui;
    Frame(1);
    // The offset (0, 2, -5) turned by 90° about y becomes (-5, 2, 0), and added to (10, 0, 0)
    // gives (5, 2, 0).
    EXPECT_NEAR(engine::Vector3::Distance(cam.transform().position(), {5, 2, 0}), 0, 1e-4f);
    engine::Vector3 toCamera = (cam.transform().position() - car.transform().position()).normalized();
    // The dot product of two unit vectors is 1 when the camera faces away from the car and -1 when
    // it faces it.
    float along = engine::Vector3::Dot(cam.transform().forward(), toCamera);
    EXPECT_NEAR(along, ui ? -1.0f : 1.0f, 1e-4f);

    // A slider sets the offset's x; a partial speed moves only that fraction of the way.
    cam.OffSetPot(1);
    cam.translateSpeed = 25;  // half the way per frame
    Frame(1);
    // Local x of a car turned 90° about y points to world -z: the target point is (5, 2, -1).
    EXPECT_NEAR(cam.transform().position().z, -0.5f, 1e-4f);
    // Removed so that the second pass starts with its own camera.
    engine::Destroy(&cam.gameObject());
    Frame(1);
  }
}

}  // namespace
}  // namespace Vantor
