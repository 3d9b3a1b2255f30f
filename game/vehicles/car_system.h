#pragma once

// A wheel-physics car: four wheel colliders, motor torque on the front wheels up to a top speed,
// front-wheel steering from the on-screen joystick, brakes (the space key, or an emergency stop),
// a suspension from a handling preset, three quarters of the motor power for its first 4 s, an
// engine sound pitched by the speed, and an anti-roll torque when one side loses the road (told
// by the CounterRotationForce probes on its wheels).

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/routine/routine.h"
#include "game/vehicles/wheel.h"

namespace engine {
class AudioSource;
class Joystick;
class Rigidbody;
class Transform;
class WheelCollider;
}  // namespace engine

namespace Vantor {
class Vantor_ESP;
}

class CarSystem : public engine::Behaviour {
 public:
  // Scene tuning.
  ESPSelection espType = ESPSelection::WeakHandling;
  float motorPower = 0;                 // front-wheel torque at full input
  float breakForce = 0;                 // brake torque while the brake key is held
  float maxSteeringAngle = 0;           // degrees at full horizontal input
  float maxSpeed = 0;                   // metres per second from which the motor stops pushing
  float oneWheelCounterForcePower = 0;  // strength of the anti-roll torque
  bool rotCounterForce = false;         // anti-roll torque on or off
  std::shared_ptr<Vantor::Vantor_ESP> espConfiguration;
  engine::Ref<engine::AudioSource> engineSound;

  // Wheels and input, set by the scene.
  engine::Ref<engine::WheelCollider> RRWheelCollider, RLWheelCollider, FRWheelCollider, FLWheelCollider;
  engine::Ref<engine::Transform> RRWheelTransform, RLWheelTransform, FRWheelTransform, FLWheelTransform;
  engine::Ref<engine::Joystick> joyStick;

  // Working values.
  float horizontalInput = 1;    // steering, from the joystick
  float verticalInput = 1;      // throttle; never read from input, so the car always drives forward
  float currentSpeed = 0;       // km/h
  float currentBreakForce = 0;  // brake torque applied at the last physics step
  float steerAngle = 0;
  float breakForceHolder = 0;  // brake torque while the key is not held (set by EmergencyStop)
  bool isBreaking = false;
  engine::Ref<engine::Rigidbody> rb;
  bool frOnGround = false, flOnGround = false, rrOnGround = false, rlOnGround = false;

  // Takes the body, sets the suspensions, starts at 0.75 of the motor power for 4 s.
  void Start() override;
  // One physics step: EngineSound, TakeInput, UseMotor, UseSteering, UpdateWheels, and the
  // anti-roll torque when rotCounterForce is set.
  void FixedUpdate() override;

  // Gives the four wheels the suspension spring of the preset named by espType.
  void ConfigureWheels();
  // Front-wheel torque below maxSpeed (else none); brake torque from the key or the holder.
  void UseMotor();
  // Both front wheels steer to maxSteeringAngle × horizontalInput degrees.
  void UseSteering();
  // All four wheels get currentBreakForce as brake torque.
  void ApplyBreaking();
  // Puts the four visible wheels on their colliders (front left, front right, rear left, rear right).
  void UpdateWheels();
  // Puts a visible wheel on its collider's world pose.
  void UpdateSingleWheel(engine::WheelCollider* wheelCollider, engine::Transform* wheelTransform);
  // Anti-roll: -power about the forward axis when only the left wheels touch the road, +power
  // when only the right ones do; nothing otherwise.
  void CounterRotationForce();
  // currentSpeed = the body's speed in km/h; engine pitch = currentSpeed / 100.
  void EngineSound();
  // Steering from the joystick's horizontal component; the brake is the space key.
  void TakeInput();
  // Brakes with five times breakForce from now on whenever the brake key is not held.
  void EmergencyStop();

  // Sets the ground flag of a wheel (used by the wheel probes).
  void SetOnGround(Wheel wheel, bool onGround);

 private:
  engine::Routine StartUpPower();
};
