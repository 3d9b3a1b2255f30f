/*
 * Drives a simulated car on a flat road and checks what its wheels report: resting height and
 * load, motor, steering and brakes, spin in the air, and a wheel with no body. Car() fills `body`
 * and `wheels`, so a test calls it before using either. The driving test is one continuous run,
 * where each stage starts from the motion the stage before it built up.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

// A 1000 kg car on a flat road with four wheels; front wheels are 0 (right) and 1 (left).
class WheelColliderTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    GameObject& road = Create("Road");
    // The box is 1 m thick, so lowering it by half puts the road surface at y = 0.
    road.transform().SetPosition({0, -0.5f, 0});
    road.AddComponent<BoxCollider>().SetSize({400, 1, 400});
  }
  GameObject& Car(Vector3 at) {
    GameObject& car = Create("Car");
    car.transform().SetPosition(at);
    car.AddComponent<BoxCollider>().SetSize({1.8f, 0.5f, 4});
    body = &car.AddComponent<Rigidbody>();
    body->SetMass(1000);
    body->SetCenterOfMass({0, -0.3f, 0});
    // Right is +x and front is +z. The mounts sit 0.3 m below the car's origin, level with the
    // centre of mass.
    const Vector3 places[4] = {
        {0.9f, -0.3f, 1.5f}, {-0.9f, -0.3f, 1.5f}, {0.9f, -0.3f, -1.5f}, {-0.9f, -0.3f, -1.5f}};
    for (int i = 0; i < 4; ++i) {
      // Parented to the car, so the wheel has a Rigidbody above it and its place is a local
      // offset.
      GameObject& w = Create("Wheel" + std::to_string(i), &car.transform());
      w.transform().SetLocalPosition(places[i]);
      wheels[i] = &w.AddComponent<WheelCollider>();
      wheels[i]->SetRadius(0.4f);
    }
    return car;
  }
  // Speed along world z, which matches the car's forward speed only until it turns.
  float Speed() const { return body->velocity().z; }
  Rigidbody* body = nullptr;
  std::array<WheelCollider*, 4> wheels{};
};

TEST_F(WheelColliderTest, CarRestsOnItsSuspension) {
  // Starts 0.15 m above the expected rest height of 0.3 + 0.4 + 0.15 = 0.85 m, then gets two
  // seconds to settle.
  GameObject& car = Car({0, 1, 0});
  AdvanceSeconds(2);
  for (auto* w : wheels) {
    EXPECT_TRUE(w->isGrounded());
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_EQ(hit.collider->name(), "Road");
    // Each wheel carries a quarter of the weight: 1000 * 9.81 / 4 = 2452.5 N.
    EXPECT_NEAR(hit.force, 1000 * 9.81f / 4, 300);
    Vector3 p;
    Quaternion q;
    w->GetWorldPose(p, q);
    EXPECT_NEAR(p.y, 0.4f, 0.05f);  // wheel centre one radius above the road
  }
  // The weight compresses each spring to its rest point, half way.
  EXPECT_NEAR(car.transform().position().y, 0.3f + 0.4f + 0.15f, 0.05f);
  EXPECT_NEAR(body->velocity().magnitude(), 0, 0.05f);
}

TEST_F(WheelColliderTest, MotorSpeedsUpBrakeSlowsDownSteeringTurns) {
  GameObject& car = Car({0, 0.9f, 0});
  // Lets the car settle on its wheels before the motor starts.
  AdvanceSeconds(1);
  wheels[0]->SetMotorTorque(400);
  wheels[1]->SetMotorTorque(400);
  AdvanceSeconds(1);
  float afterOne = Speed();
  AdvanceSeconds(1);
  float afterTwo = Speed();
  EXPECT_GT(afterOne, 1.0f);
  EXPECT_GT(afterTwo, afterOne + 1.0f);
  // Two wheels at 400 N m and a 0.4 m radius push with 2 * 400 / 0.4 = 2000 N, which is 2 m/s of
  // speed gained per second.
  EXPECT_NEAR(afterTwo, 4.0f, 1.0f);  // 2000 N on 1000 kg for 2 s
  EXPECT_GT(wheels[0]->rpm(), 0);
  // Rolling without slip: 4 m/s over 0.4 m is 10 rad/s, or about 95 rpm.
  EXPECT_NEAR(wheels[0]->rpm(), afterTwo / 0.4f * 60 / (2 * Mathf::PI), 5);
  EXPECT_NEAR(car.transform().position().x, 0, 0.05f);  // straight ahead

  wheels[0]->SetSteerAngle(20);
  wheels[1]->SetSteerAngle(20);
  EXPECT_FLOAT_EQ(wheels[0]->steerAngle(), 20);
  for (int i : {0, 1}) {
    Vector3 p;
    Quaternion q;
    // No step has run since steering, so this also shows that the pose follows the steer angle at
    // once.
    wheels[i]->GetWorldPose(p, q);
    Vector3 axle = q * Vector3::right();  // the spin turns the wheel about its axle only
    EXPECT_NEAR(Vector3::Angle(axle, car.transform().right()), 20, 0.5f);
    // Steering to the right swings the right-pointing axle backwards, hence the negative dot
    // product.
    EXPECT_LT(Vector3::Dot(axle, car.transform().forward()), 0);  // turned towards +x
  }
  float yawBefore = car.transform().eulerAngles().y;
  AdvanceSeconds(1);
  float yawTurn = Mathf::DeltaAngle(yawBefore, car.transform().eulerAngles().y);
  EXPECT_GT(yawTurn, 5);

  for (auto* w : wheels) {
    w->SetSteerAngle(0);
    w->SetMotorTorque(0);
    w->SetBrakeTorque(3000);
  }
  // The car has turned, so its speed is no longer all along z and Speed() would miss a part of it.
  float before = body->velocity().magnitude();
  StepPhysics(10);
  EXPECT_LT(body->velocity().magnitude(), before - 1);
  AdvanceSeconds(2);
  EXPECT_LT(body->velocity().magnitude(), 0.1f);
  EXPECT_NEAR(wheels[2]->rpm(), 0, 1);
}

TEST_F(WheelColliderTest, AWheelInTheAirSpinsUnderItsMotor) {
  // From 30 m up the car is still falling after ten steps, so the torque meets no road. Wheel 1
  // gets no torque and must not turn.
  Car({0, 30, 0});
  wheels[0]->SetMotorTorque(50);
  StepPhysics(10);
  EXPECT_FALSE(wheels[0]->isGrounded());
  WheelHit hit;
  EXPECT_FALSE(wheels[0]->GetGroundHit(hit));
  EXPECT_GT(wheels[0]->rpm(), 10);
  EXPECT_FLOAT_EQ(wheels[1]->rpm(), 0);
}

TEST_F(WheelColliderTest, AWheelWithoutABodyIsLoggedOnceAndIgnored) {
  GameObject& loose = Create("Loose");
  loose.transform().SetPosition({0, 0.3f, 0});
  auto& w = loose.AddComponent<WheelCollider>();
  w.SetMotorTorque(100);
  w.SetRadius(-1);
  // Many steps, so that a message logged on each of them would fail the count of 1 below.
  StepPhysics(20);
  EXPECT_EQ(log().Count(
                "WheelCollider on 'Loose' has no Rigidbody on its object or above it; the wheel is ignored"),
            1);
  EXPECT_TRUE(log().Contains("WheelCollider on 'Loose': radius is not positive"));
  EXPECT_FALSE(w.isGrounded());
  EXPECT_FLOAT_EQ(w.rpm(), 0);
  // Without a body nothing moves the object, so it stays where it was placed.
  EXPECT_FLOAT_EQ(loose.transform().position().y, 0.3f);
}

}  // namespace
}  // namespace engine
