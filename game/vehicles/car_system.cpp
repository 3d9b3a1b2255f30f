/*
 * Turns joystick, throttle and brake key into wheel torque, brake and steering at each physics
 * step, then moves the visible wheels to match. The steps communicate through member fields, so
 * their order matters: input is read before the motor and steering use it, and the wheel poses are
 * copied last. Ground flags arrive separately from the wheel probes through SetOnGround. Absent
 * wheels, body, joystick or sound are skipped.
 */
#include "game/vehicles/car_system.h"

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/ui/joystick.h"
#include "toolkit/car/vantor_esp.h"

namespace {
constexpr float kStartUpPowerFactor = 0.75f;
constexpr float kStartUpSeconds = 4.0f;
constexpr float kEmergencyBrakeFactor = 5.0f;
// 10 m/s becomes 36 km/h.
constexpr float kMetresPerSecondToKmh = 3.6f;
}  // namespace

void CarSystem::Start() {
  rb = GetComponent<engine::Rigidbody>();
  ConfigureWheels();
  StartCoroutine(StartUpPower());
}

engine::Routine CarSystem::StartUpPower() {
  // The local copy lives on across the wait, so a power of 800 runs at 600 for 4 s and then
  // returns to exactly 800. A value written to motorPower during the wait is overwritten.
  const float remembered = motorPower;
  motorPower = remembered * kStartUpPowerFactor;
  co_await engine::WaitForSeconds{kStartUpSeconds};
  motorPower = remembered;
}

void CarSystem::FixedUpdate() {
  EngineSound();
  TakeInput();
  UseMotor();
  UseSteering();
  UpdateWheels();
  if (rotCounterForce) CounterRotationForce();
}

void CarSystem::ConfigureWheels() {
  if (!espConfiguration) return;
  const Vantor::Vantor_SuspensionSpring* preset =
      espConfiguration->Preset(static_cast<std::int32_t>(espType));
  // Without a preset for espType the wheels keep the springs they already have.
  if (!preset) return;
  for (auto* wheel :
       {RRWheelCollider.get(), RLWheelCollider.get(), FRWheelCollider.get(), FLWheelCollider.get()})
    if (wheel) Vantor::ApplySuspension(*wheel, *preset);
}

void CarSystem::EngineSound() {
  currentSpeed = rb ? rb->velocity().magnitude() * kMetresPerSecondToKmh : 0.0f;
  // At 25 m/s the speed is 90 km/h and the pitch 0.9; a standing car gives 0.
  if (engineSound) engineSound->pitch = currentSpeed / 100.0f;
}

void CarSystem::TakeInput() {
  // Without a joystick the last steering value stays in force.
  if (joyStick) horizontalInput = joyStick->Horizontal();
  isBreaking = engine::Input::GetKey(engine::KeyCode::Space);
}

void CarSystem::UseMotor() {
  // Measured afresh in metres per second because maxSpeed uses that unit, while currentSpeed is in
  // km/h. The magnitude has no sign, so the limit also holds for sliding sideways or rolling back.
  const float speed = rb ? rb->velocity().magnitude() : 0.0f;
  const float torque = speed < maxSpeed ? motorPower * verticalInput : 0.0f;
  if (FLWheelCollider) FLWheelCollider->SetMotorTorque(torque);
  if (FRWheelCollider) FRWheelCollider->SetMotorTorque(torque);
  // The holder is 0 until EmergencyStop, so without the key the wheels roll unbraked. The value is
  // chosen before ApplyBreaking so that it reaches the wheels in the same step.
  currentBreakForce = isBreaking ? breakForce : breakForceHolder;
  ApplyBreaking();
}

void CarSystem::ApplyBreaking() {
  for (auto* wheel :
       {FRWheelCollider.get(), FLWheelCollider.get(), RLWheelCollider.get(), RRWheelCollider.get()})
    if (wheel) wheel->SetBrakeTorque(currentBreakForce);
}

void CarSystem::UseSteering() {
  // A limit of 30 degrees at half input gives 15; a negative input steers to the other side.
  steerAngle = maxSteeringAngle * horizontalInput;
  if (FLWheelCollider) FLWheelCollider->SetSteerAngle(steerAngle);
  if (FRWheelCollider) FRWheelCollider->SetSteerAngle(steerAngle);
}

void CarSystem::UpdateWheels() {
  UpdateSingleWheel(FLWheelCollider.get(), FLWheelTransform.get());
  UpdateSingleWheel(FRWheelCollider.get(), FRWheelTransform.get());
  UpdateSingleWheel(RLWheelCollider.get(), RLWheelTransform.get());
  UpdateSingleWheel(RRWheelCollider.get(), RRWheelTransform.get());
}

void CarSystem::UpdateSingleWheel(engine::WheelCollider* wheelCollider, engine::Transform* wheelTransform) {
  if (!wheelCollider || !wheelTransform) return;
  engine::Vector3 position;
  engine::Quaternion rotation;
  wheelCollider->GetWorldPose(position, rotation);
  wheelTransform->SetPosition(position);
  wheelTransform->SetRotation(rotation);
}

void CarSystem::CounterRotationForce() {
  if (!rb) return;
  // The torque is given about the car's forward direction: the roll axis that tips the car back
  // onto the side that lost the road.
  const engine::Vector3 forward = transform().forward();
  // Acts only when both wheels of one side are off the road and both of the other are on it. A
  // single lifted wheel, or a car wholly in the air, gets no torque.
  if (!rrOnGround && !frOnGround && rlOnGround && flOnGround)
    rb->AddRelativeTorque(forward * -oneWheelCounterForcePower);
  else if (!rlOnGround && !flOnGround && rrOnGround && frOnGround)
    rb->AddRelativeTorque(forward * oneWheelCounterForcePower);
}

// Only stores the value; the next UseMotor applies it. A breakForce of 200 gives 1000, and nothing
// in this class lowers it again.
void CarSystem::EmergencyStop() { breakForceHolder = breakForce * kEmergencyBrakeFactor; }

void CarSystem::SetOnGround(Wheel wheel, bool onGround) {
  switch (wheel) {
    case Wheel::FrontRight:
      frOnGround = onGround;
      break;
    case Wheel::FrontLeft:
      flOnGround = onGround;
      break;
    case Wheel::RearRight:
      rrOnGround = onGround;
      break;
    case Wheel::RearLeft:
      rlOnGround = onGround;
      break;
  }
}
