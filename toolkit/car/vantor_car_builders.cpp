/*
 * Assembles a drivable car and its trailing camera from engine components in code. BuildSimpleCar
 * creates the root with body, collider and look, takes the wheels from BuildCarWheels and wires
 * both colliders and models into the car system. Created objects go into the scene, and callers
 * get references or plain pointers to them.
 */
#include "toolkit/car/vantor_car_builders.h"

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/graphics/renderer.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "toolkit/car/vantor_car_cam.h"
#include "toolkit/car/vantor_simple_car_system.h"

namespace Vantor {

CarWheels BuildCarWheels(engine::Scene& scene, engine::GameObject& root, engine::Vector3 bodySize,
                         float wheelRadius) {
  CarWheels wheels;
  // Wheel centres sit at the lower edges of the body, with z pulled in by one radius so the tyres
  // end flush with its front and back. The default body (1.8, 0.8, 4.2) and radius 0.4 give x =
  // 0.9, z = 2.1 - 0.4 = 1.7 and y = -0.4.
  const float x = bodySize.x / 2;
  const float z = bodySize.z / 2 - wheelRadius;
  const float y = -bodySize.y / 2;
  auto wheel = [&](const char* name, engine::Vector3 at, engine::WheelCollider*& collider,
                   engine::Transform*& model) {
    engine::GameObject& w = scene.CreateGameObject(std::string(name) + "Wheel", &root.transform());
    w.transform().SetLocalPosition(at);
    collider = &w.AddComponent<engine::WheelCollider>();
    collider->SetRadius(wheelRadius);
    // The model is a sibling of the collider object, not its child, so posing it later does not
    // move the collider.
    engine::GameObject& m = scene.CreateGameObject(std::string(name) + "Model", &root.transform());
    m.transform().SetLocalPosition(at);
    auto& look = m.AddComponent<engine::Renderer>();
    look.shape = engine::RendererShape::Cylinder;
    look.size = {wheelRadius * 2, 0.3f, wheelRadius * 2};
    look.color = engine::Color::black();
    // The cylinder's 0.3 thickness lies along its y axis; a quarter turn about z lays it along the
    // axle.
    m.transform().SetLocalEulerAngles({0, 0, 90});
    model = &m.transform();
  };
  wheel("FR", {x, y, z}, wheels.fr, wheels.frModel);
  wheel("FL", {-x, y, z}, wheels.fl, wheels.flModel);
  wheel("RR", {x, y, -z}, wheels.rr, wheels.rrModel);
  wheel("RL", {-x, y, -z}, wheels.rl, wheels.rlModel);
  return wheels;
}

Vantor_SimpleCarSystem& BuildSimpleCar(engine::Scene& scene, const SimpleCarParams& params) {
  engine::GameObject& root = scene.CreateGameObject(params.name);
  // Inactive until everything is wired, so that the car's Start finds its preset and colliders in
  // place.
  root.SetActive(false);
  root.transform().SetPosition(params.position);
  root.transform().SetRotation(params.rotation);
  auto& body = root.AddComponent<engine::Rigidbody>();
  body.SetMass(params.mass);
  root.AddComponent<engine::BoxCollider>().SetSize(params.bodySize);
  auto& look = root.AddComponent<engine::Renderer>();
  look.size = params.bodySize;
  look.color = engine::Color::red();
  const CarWheels wheels = BuildCarWheels(scene, root, params.bodySize, params.wheelRadius);

  auto& car = root.AddComponent<Vantor_SimpleCarSystem>();
  car.espType = params.espType;
  car.motorPower = params.motorPower;
  car.breakForce = params.breakForce;
  car.maxSteeringAngle = params.maxSteeringAngle;
  car.espConfiguration = params.espConfiguration ? params.espConfiguration : std::make_shared<Vantor_ESP>();
  car.FRWheelCollider = wheels.fr;
  car.FLWheelCollider = wheels.fl;
  car.RRWheelCollider = wheels.rr;
  car.RLWheelCollider = wheels.rl;
  car.FRWheelTransform = wheels.frModel;
  car.FLWheelTransform = wheels.flModel;
  car.RRWheelTransform = wheels.rrModel;
  car.RLWheelTransform = wheels.rlModel;
  root.SetActive(true);
  return car;
}

Vantor_CarCam& AddCarCam(engine::GameObject& camera, engine::Transform& target, engine::Vector3 offSet,
                         float translateSpeed, float rotationSpeed, bool isUICam) {
  auto& cam = camera.AddComponent<Vantor_CarCam>();
  cam.target = &target;
  cam.offSet = offSet;
  cam.translateSpeed = translateSpeed;
  cam.rotationSpeed = rotationSpeed;
  cam.isUICam = isUICam;
  return cam;
}

}  // namespace Vantor
