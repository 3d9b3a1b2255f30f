#include "game/vehicles/vehicle_builders.h"

#include "engine/audio/audio.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/graphics/renderer.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/ui/joystick.h"
#include "game/vehicles/car_system.h"
#include "game/vehicles/car_tag.h"
#include "game/vehicles/counter_rotation_force.h"
#include "game/vehicles/p_movement.h"
#include "toolkit/car/vantor_car_builders.h"
#include "toolkit/car/vantor_esp.h"
#include "toolkit/events/vantor_event_listener.h"

namespace {

template <class T>
T& Ensure(engine::GameObject& obj) {
  if (T* existing = obj.GetComponent<T>()) return *existing;
  return obj.AddComponent<T>();
}

engine::GameObject& Child(engine::Scene& scene, engine::GameObject& parent, const std::string& name) {
  return scene.CreateGameObject(name, &parent.transform());
}

void Look(engine::GameObject& obj, engine::Vector3 size, engine::Color colour, engine::Vector3 center = {}) {
  auto& r = obj.AddComponent<engine::Renderer>();
  r.size = size;
  r.center = center;
  r.color = colour;
}

}  // namespace

pMovement& AddBusMovement(engine::GameObject& bus, const PlayerBusSpec& spec) {
  // A bus that already moves keeps its models and effects; only its input is renewed.
  if (pMovement* existing = bus.GetComponent<pMovement>()) {
    existing->joyStick = spec.joystick;
    return *existing;
  }
  engine::Scene& scene = bus.scene();
  auto& agent = Ensure<engine::NavMeshAgent>(bus);
  agent.speed = spec.agentSpeed;
  // pMovement turns the bus itself; the agent only keeps it on the mesh.
  agent.updateRotation = false;
  auto& body = Ensure<engine::Rigidbody>(bus);
  body.SetIsKinematic(true);
  body.SetUseGravity(false);
  if (!bus.GetComponent<engine::BoxCollider>()) {
    auto& box = bus.AddComponent<engine::BoxCollider>();
    box.SetSize(spec.size);
    box.SetCenter({0, spec.size.y / 2, 0});
  }

  auto& movement = bus.AddComponent<pMovement>();
  movement.joyStick = spec.joystick;

  engine::GameObject& models = Child(scene, bus, "BusModels");
  Look(Child(scene, models, "SmallBus"), {spec.size.x, spec.size.y, spec.size.z * 0.8f}, {1, 0.8f, 0.1f},
       {0, spec.size.y / 2, 0});
  Look(Child(scene, models, "BigBus"), spec.size, {0.9f, 0.2f, 0.2f}, {0, spec.size.y / 2, 0});
  movement.busModelHolder = &models;

  const engine::Vector3 exhaust{0, 0.4f, -spec.size.z / 2};
  for (int i = 1; i <= 2; ++i) {
    engine::GameObject& effects = Child(scene, bus, "Effects" + std::to_string(i));
    effects.transform().SetLocalPosition(exhaust);
    Look(Child(scene, effects, "Standing"), {0.3f, 0.3f, 0.3f}, {0.7f, 0.7f, 0.7f, 0.6f});
    Look(Child(scene, effects, "Driving"), {0.5f, 0.5f, 0.8f}, {0.4f, 0.4f, 0.4f, 0.8f});
    (i == 1 ? movement.effectHolder1 : movement.effectHolder2) = &effects;
  }

  if (spec.seatUpgrade) {
    engine::GameObject& listenerObj = scene.CreateGameObject("BusLevelListener", &bus.transform());
    listenerObj.SetActive(false);
    auto& listener = listenerObj.AddComponent<Vantor::Vantor_EventListener>();
    listener.myEvent = spec.seatUpgrade;
    engine::Ref<pMovement> ref = &movement;
    listener.Response.push_back([ref] {
      if (ref) ref->BusLevelCheck();
    });
    listenerObj.SetActive(true);
  }
  return movement;
}

engine::GameObject& BuildPlayerBus(engine::Scene& scene, const PlayerBusSpec& spec) {
  engine::GameObject& bus = scene.CreateGameObject(spec.name);
  bus.SetActive(false);
  bus.SetTag("Player");
  bus.transform().SetPosition(spec.position);
  AddBusMovement(bus, spec);
  bus.SetActive(true);
  return bus;
}

CarSystem& BuildWheelCar(engine::Scene& scene, const WheelCarSpec& spec) {
  engine::GameObject& root = scene.CreateGameObject(spec.name);
  root.SetActive(false);
  root.transform().SetPosition(spec.position);
  root.transform().SetRotation(spec.rotation);
  root.AddComponent<engine::Rigidbody>().SetMass(spec.mass);
  root.AddComponent<engine::BoxCollider>().SetSize(spec.bodySize);
  root.AddComponent<CarTag>();
  Look(root, spec.bodySize, {0.1f, 0.4f, 0.9f});
  auto& sound = root.AddComponent<engine::AudioSource>();
  sound.clip = "engine";
  sound.loop = true;
  sound.playOnAwake = true;

  const Vantor::CarWheels wheels = Vantor::BuildCarWheels(scene, root, spec.bodySize, spec.wheelRadius);
  const struct {
    engine::WheelCollider* wheel;
    Wheel which;
  } probes[] = {{wheels.fr, Wheel::FrontRight},
                {wheels.fl, Wheel::FrontLeft},
                {wheels.rr, Wheel::RearRight},
                {wheels.rl, Wheel::RearLeft}};
  for (const auto& p : probes) {
    // The probe hangs where the wheel meets the road at rest and reaches a little below it.
    engine::GameObject& probe = Child(scene, p.wheel->gameObject(), "Probe");
    probe.transform().SetLocalPosition({0, -spec.wheelRadius, 0});
    auto& sphere = probe.AddComponent<engine::SphereCollider>();
    sphere.SetRadius(spec.wheelRadius * 0.75f);
    sphere.SetIsTrigger(true);
    probe.AddComponent<CounterRotationForce>().whichWheel = p.which;
  }

  auto& car = root.AddComponent<CarSystem>();
  car.espType = spec.espType;
  car.motorPower = spec.motorPower;
  car.breakForce = spec.breakForce;
  car.maxSteeringAngle = spec.maxSteeringAngle;
  car.maxSpeed = spec.maxSpeed;
  car.oneWheelCounterForcePower = spec.oneWheelCounterForcePower;
  car.rotCounterForce = spec.rotCounterForce;
  car.espConfiguration =
      spec.espConfiguration ? spec.espConfiguration : std::make_shared<Vantor::Vantor_ESP>();
  car.engineSound = &sound;
  car.joyStick = spec.joystick;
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
