/*
 * Runs a four-wheel car from polled input. Start copies the chosen preset to the suspensions;
 * after that FixedUpdate reads the input into member fields, and the motor, steering and model
 * steps work from those fields and the colliders. GetInput therefore has to come first, or the
 * step would act on the previous step's input.
 */
#include "toolkit/car/vantor_simple_car_system.h"

#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/wheel_collider.h"

namespace Vantor {

namespace {

void PlaceWheelModel(engine::WheelCollider* collider, engine::Transform* model) {
  // A wheel without a collider or a model is left out, so a car can run with some references
  // unset.
  if (!collider || !model) return;
  engine::Vector3 position;
  engine::Quaternion rotation;
  collider->GetWorldPose(position, rotation);
  model->SetPosition(position);
  model->SetRotation(rotation);
}

}  // namespace

void Vantor_SimpleCarSystem::Start() { ConfigureSuspension(); }

void Vantor_SimpleCarSystem::ConfigureSuspension() {
  if (!espConfiguration) return;
  const Vantor_SuspensionSpring* preset = espConfiguration->Preset(static_cast<std::int32_t>(espType));
  if (!preset) return;
  for (auto* wheel :
       {RRWheelCollider.get(), RLWheelCollider.get(), FRWheelCollider.get(), FLWheelCollider.get()})
    if (wheel) ApplySuspension(*wheel, *preset);
}

void Vantor_SimpleCarSystem::FixedUpdate() {
  GetInput();
  HandleMotor();
  HandleSteering();
  UpdateWheels();
}

void Vantor_SimpleCarSystem::GetInput() {
  horizontalInput = engine::Input::GetAxis("Horizontal");
  verticalInput = engine::Input::GetAxis("Vertical");
  isBreaking = engine::Input::GetKey(engine::KeyCode::Space);
}

void Vantor_SimpleCarSystem::HandleMotor() {
  if (FLWheelCollider) FLWheelCollider->SetMotorTorque(verticalInput * motorPower);
  if (FRWheelCollider) FRWheelCollider->SetMotorTorque(verticalInput * motorPower);
  // Zero is written too while the key is up, so the brakes release at the next step.
  currentBreakForce = isBreaking ? breakForce : 0.0f;
  for (auto* wheel :
       {RRWheelCollider.get(), RLWheelCollider.get(), FRWheelCollider.get(), FLWheelCollider.get()})
    if (wheel) wheel->SetBrakeTorque(currentBreakForce);
}

void Vantor_SimpleCarSystem::HandleSteering() {
  // With a maximum of 30 degrees, an input of -0.5 gives -15.
  steerAngle = maxSteeringAngle * horizontalInput;
  if (FLWheelCollider) FLWheelCollider->SetSteerAngle(steerAngle);
  if (FRWheelCollider) FRWheelCollider->SetSteerAngle(steerAngle);
}

void Vantor_SimpleCarSystem::UpdateWheels() {
  PlaceWheelModel(FLWheelCollider.get(), FLWheelTransform.get());
  PlaceWheelModel(FRWheelCollider.get(), FRWheelTransform.get());
  PlaceWheelModel(RLWheelCollider.get(), RLWheelTransform.get());
  PlaceWheelModel(RRWheelCollider.get(), RRWheelTransform.get());
}

}  // namespace Vantor
