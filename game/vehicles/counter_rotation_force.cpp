#include "game/vehicles/counter_rotation_force.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/vehicles/car_system.h"

namespace {
constexpr const char* kRoadTag = "Road";
}

void CounterRotationForce::Start() { car_ = GetComponentInParent<CarSystem>(); }

CarSystem* CounterRotationForce::Car() {
  // A probe can be placed under a car after it started; look again rather than stay deaf.
  if (!car_) car_ = GetComponentInParent<CarSystem>();
  return car_.get();
}

void CounterRotationForce::OnTriggerStay(engine::Collider& other) {
  if (!other.CompareTag(kRoadTag)) return;
  if (CarSystem* car = Car()) car->SetOnGround(whichWheel, true);
}

void CounterRotationForce::OnTriggerExit(engine::Collider& other) {
  if (!other.CompareTag(kRoadTag)) return;
  if (CarSystem* car = Car()) car->SetOnGround(whichWheel, false);
}
