#pragma once

// A minimal four-wheel car: at every physics step it reads the "Horizontal" and "Vertical" axes
// and the space key, drives the front wheels, steers them, brakes all four, and keeps the
// visible wheel models on the colliders' poses. Its suspension comes from a handling preset.

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "toolkit/car/vantor_esp.h"

namespace engine {
class Transform;
class WheelCollider;
}  // namespace engine

namespace Vantor {

class Vantor_SimpleCarSystem : public engine::Behaviour {
 public:
  // Editor-set tuning.
  ESPSelect espType = ESPSelect::WeakHandling;
  float motorPower = 0;        // wheel torque at full throttle
  float breakForce = 0;        // brake torque while the space key is held
  float maxSteeringAngle = 0;  // degrees at full horizontal input
  std::shared_ptr<Vantor_ESP> espConfiguration;

  // The wheels, set by the scene.
  engine::Ref<engine::WheelCollider> RRWheelCollider, RLWheelCollider, FRWheelCollider, FLWheelCollider;
  engine::Ref<engine::Transform> RRWheelTransform, RLWheelTransform, FRWheelTransform, FLWheelTransform;

  // Working values of the last physics step.
  float horizontalInput = 0;
  float verticalInput = 0;
  float currentBreakForce = 0;
  float steerAngle = 0;
  bool isBreaking = false;

  // Sets the four suspensions from the preset named by espType (nothing for another value).
  void Start() override;
  // Input, motor and brakes, steering, wheel models: once per physics step.
  void FixedUpdate() override;

 private:
  void ConfigureSuspension();
  void GetInput();
  void HandleMotor();
  void HandleSteering();
  void UpdateWheels();
};

}  // namespace Vantor
