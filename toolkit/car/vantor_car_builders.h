#pragma once

// Builders for the toolkit's simple car and car camera (the "road" scene uses them).

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "toolkit/car/vantor_esp.h"

namespace engine {
class Scene;
class Transform;
class WheelCollider;
}  // namespace engine

namespace Vantor {

class Vantor_CarCam;
class Vantor_SimpleCarSystem;

struct SimpleCarParams {
  std::string name = "SimpleCar";
  engine::Vector3 position{};
  engine::Quaternion rotation{};
  ESPSelect espType = ESPSelect::MediumHandling;
  float motorPower = 1500;      // newton-metres per front wheel at full throttle
  float breakForce = 3000;      // newton-metres per wheel
  float maxSteeringAngle = 30;  // degrees
  float mass = 1200;            // kilograms
  engine::Vector3 bodySize{1.8f, 0.8f, 4.2f};
  float wheelRadius = 0.4f;
  std::shared_ptr<Vantor_ESP> espConfiguration;  // null: a fresh asset
};

// The four wheels of a car built on root: children "FRWheel", "FLWheel", "RRWheel", "RLWheel"
// (wheel colliders at the corners of bodySize) and their visible models "FRModel"...
struct CarWheels {
  engine::WheelCollider *fr = nullptr, *fl = nullptr, *rr = nullptr, *rl = nullptr;
  engine::Transform *frModel = nullptr, *flModel = nullptr, *rrModel = nullptr, *rlModel = nullptr;
};
CarWheels BuildCarWheels(engine::Scene& scene, engine::GameObject& root, engine::Vector3 bodySize,
                         float wheelRadius);

// A car driven by the "Horizontal"/"Vertical" axes and the space key: root (rigid body, box
// collider, box look, Vantor_SimpleCarSystem) with its four wheels.
Vantor_SimpleCarSystem& BuildSimpleCar(engine::Scene& scene, const SimpleCarParams& params);
// Makes camera trail target at offSet (in the target's local space). isUICam, the default here,
// faces the target; clear it to face away as the component does by default.
Vantor_CarCam& AddCarCam(engine::GameObject& camera, engine::Transform& target,
                         engine::Vector3 offSet = {0, 3, -7}, float translateSpeed = 10,
                         float rotationSpeed = 10, bool isUICam = true);

}  // namespace Vantor
