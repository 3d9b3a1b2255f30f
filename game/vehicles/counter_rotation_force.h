#pragma once

// A ground probe on one wheel of a car: a trigger that tells the car (among its parents) whether
// that wheel touches a collider tagged "Road".

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "game/vehicles/wheel.h"

class CarSystem;

class CounterRotationForce : public engine::Behaviour {
 public:
  Wheel whichWheel = Wheel::FrontRight;

  // Finds the car among the parents.
  void Start() override;
  // Road stays in the probe: the wheel's ground flag is set (every physics step).
  void OnTriggerStay(engine::Collider& other) override;
  // Road leaves the probe: the flag is cleared.
  void OnTriggerExit(engine::Collider& other) override;

 private:
  CarSystem* Car();
  engine::Ref<CarSystem> car_;
};
