/*
 * Assembles the player's bus and the wheel car from engine components, kit models and the
 * behaviours that drive them. Both root objects stay inactive while they are put together and are
 * switched on last, so behaviours that read their references at start find them filled in.
 * BuildPlayerBus creates a bare object and leaves the rest to AddBusMovement, which also accepts a
 * bus built elsewhere. Child order matters throughout the bus, because pMovement tells its models
 * and effects apart by index.
 */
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
#include "game/kit/builder_kit.h"
#include "game/kit/models.h"
#include "game/vehicles/bus_growth.h"
#include "game/vehicles/car_system.h"
#include "game/vehicles/car_tag.h"
#include "game/vehicles/counter_rotation_force.h"
#include "game/vehicles/p_movement.h"
#include "toolkit/car/vantor_car_builders.h"
#include "toolkit/car/vantor_esp.h"
#include "toolkit/events/vantor_event_listener.h"

namespace kit = game::kit;
using kit::Ensure;

pMovement& AddBusMovement(engine::GameObject& bus, const PlayerBusParams& params) {
  // A bus that already moves keeps its models and effects; only its input is renewed.
  if (pMovement* existing = bus.GetComponent<pMovement>()) {
    // This early return also skips the models, the effects and the upgrade listener, so a second
    // call adds no duplicates, but the other values in params are ignored.
    existing->joyStick = params.joystick;
    return *existing;
  }
  engine::Scene& scene = bus.scene();
  auto& agent = Ensure<engine::NavMeshAgent>(bus);
  agent.speed = params.agentSpeed;
  // pMovement turns the bus itself; the agent only keeps it on the mesh.
  agent.updateRotation = false;
  auto& body = Ensure<engine::Rigidbody>(bus);
  // The agent moves the bus, so forces and gravity must not; the body is there for physics
  // contacts such as trigger zones.
  body.SetIsKinematic(true);
  body.SetUseGravity(false);
  // A collider already on the bus keeps its own size. For a new one the centre is raised by half
  // the height, 1.5 for a height of 3, so its bottom lies at the object's origin.
  if (!bus.GetComponent<engine::BoxCollider>()) {
    auto& box = bus.AddComponent<engine::BoxCollider>();
    box.SetSize(params.size);
    box.SetCenter({0, params.size.y / 2, 0});
  }

  auto& movement = bus.AddComponent<pMovement>();
  movement.joyStick = params.joystick;

  // SmallBus must be created before BigBus: pMovement takes child 0 of this holder as the small
  // model and child 1 as the big one.
  engine::GameObject& models = kit::Object(scene, "BusModels", &bus.transform());
  // The small bus until the big one's level, each a little longer with every level.
  const engine::Vector3 small{params.size.x, params.size.y, params.size.z * 0.8f};
  kit::Model(kit::Object(scene, "SmallBus", &models.transform()), small, {0, small.y / 2, 0}, {1, 0.8f, 0.1f},
             kit::BusParts(small));
  // With the default size the small bus is 5.6 long and 3 high, the big one 7 long and 4.05 high.
  // The collider keeps params.size for both.
  const engine::Vector3 big{params.size.x, params.size.y * 1.35f, params.size.z};
  kit::Model(kit::Object(scene, "BigBus", &models.transform()), big, {0, big.y / 2, 0}, {0.9f, 0.2f, 0.2f},
             kit::BusParts(big, 2));
  // Sits on the holder rather than on the bus, so the stretch reaches both models but not the
  // collider or the effects.
  models.AddComponent<BusGrowth>();
  movement.busModelHolder = &models;

  // The rear end at z = -3.5 for a length of 7, slightly above the ground.
  const engine::Vector3 exhaust{0, 0.4f, -params.size.z / 2};
  for (int i = 1; i <= 2; ++i) {
    engine::GameObject& effects = kit::Object(scene, "Effects" + std::to_string(i), &bus.transform());
    effects.transform().SetLocalPosition(exhaust);
    // Standing comes first for the same reason as the models: child 0 is the standing effect,
    // child 1 the driving one.
    kit::Look(kit::Object(scene, "Standing", &effects.transform()), {0.3f, 0.3f, 0.3f},
              {0.7f, 0.7f, 0.7f, 0.6f});
    kit::Look(kit::Object(scene, "Driving", &effects.transform()), {0.5f, 0.5f, 0.8f},
              {0.4f, 0.4f, 0.4f, 0.8f});
    (i == 1 ? movement.effectHolder1 : movement.effectHolder2) = &effects;
  }

  if (params.seatUpgrade) {
    engine::GameObject& listenerObj = scene.CreateGameObject("BusLevelListener", &bus.transform());
    // Inactive until the event and the response are set, so the listener never becomes active with
    // an empty myEvent.
    listenerObj.SetActive(false);
    auto& listener = listenerObj.AddComponent<Vantor::Vantor_EventListener>();
    listener.myEvent = params.seatUpgrade;
    // The callback holds a Ref and tests it on each call, so an event raised after the movement is
    // gone does nothing.
    engine::Ref<pMovement> ref = &movement;
    listener.Response.push_back([ref] {
      if (ref) ref->BusLevelCheck();
    });
    listenerObj.SetActive(true);
  }
  return movement;
}

engine::GameObject& BuildPlayerBus(engine::Scene& scene, const PlayerBusParams& params) {
  engine::GameObject& bus = scene.CreateGameObject(params.name);
  bus.SetActive(false);
  bus.SetTag("Player");
  bus.transform().SetPosition(params.position);
  AddBusMovement(bus, params);
  bus.SetActive(true);
  return bus;
}

CarSystem& BuildWheelCar(engine::Scene& scene, const WheelCarParams& params) {
  engine::GameObject& root = scene.CreateGameObject(params.name);
  root.SetActive(false);
  root.transform().SetPosition(params.position);
  root.transform().SetRotation(params.rotation);
  root.AddComponent<engine::Rigidbody>().SetMass(params.mass);
  root.AddComponent<engine::BoxCollider>().SetSize(params.bodySize);
  root.AddComponent<CarTag>();
  // The body sits on its wheels (each wheel object draws its own tyre at the wheel's pose).
  kit::Model(root, params.bodySize, {}, {0.1f, 0.4f, 0.9f}, kit::CarParts(params.bodySize, false));
  auto& sound = root.AddComponent<engine::AudioSource>();
  sound.clip = "engine";
  sound.loop = true;
  sound.playOnAwake = true;

  // The wheels come before CarSystem because their colliders and models are handed to it below;
  // the probes look the car up among their parents later, once it exists.
  const Vantor::CarWheels wheels = Vantor::BuildCarWheels(scene, root, params.bodySize, params.wheelRadius);
  const struct {
    engine::WheelCollider* wheel;
    Wheel which;
  } probes[] = {{wheels.fr, Wheel::FrontRight},
                {wheels.fl, Wheel::FrontLeft},
                {wheels.rr, Wheel::RearRight},
                {wheels.rl, Wheel::RearLeft}};
  for (const auto& p : probes) {
    // The probe hangs where the wheel meets the road at rest and reaches a little below it.
    engine::GameObject& probe = kit::Object(scene, "Probe", &p.wheel->gameObject().transform());
    // For a wheel radius of 0.4 the probe's centre is 0.4 below the wheel's and its radius is 0.3,
    // so it reaches 0.3 below the tyre's lowest point.
    probe.transform().SetLocalPosition({0, -params.wheelRadius, 0});
    auto& sphere = probe.AddComponent<engine::SphereCollider>();
    sphere.SetRadius(params.wheelRadius * 0.75f);
    sphere.SetIsTrigger(true);
    probe.AddComponent<CounterRotationForce>().whichWheel = p.which;
  }

  auto& car = root.AddComponent<CarSystem>();
  car.espType = params.espType;
  car.motorPower = params.motorPower;
  car.breakForce = params.breakForce;
  car.maxSteeringAngle = params.maxSteeringAngle;
  car.maxSpeed = params.maxSpeed;
  car.oneWheelCounterForcePower = params.oneWheelCounterForcePower;
  car.rotCounterForce = params.rotCounterForce;
  // Without a given preset asset each car gets its own new one, so espConfiguration is not null
  // when the suspensions are set at start.
  car.espConfiguration =
      params.espConfiguration ? params.espConfiguration : std::make_shared<Vantor::Vantor_ESP>();
  car.engineSound = &sound;
  car.joyStick = params.joystick;
  car.FRWheelCollider = wheels.fr;
  car.FLWheelCollider = wheels.fl;
  car.RRWheelCollider = wheels.rr;
  car.RLWheelCollider = wheels.rl;
  car.FRWheelTransform = wheels.frModel;
  car.FLWheelTransform = wheels.flModel;
  car.RRWheelTransform = wheels.rrModel;
  car.RLWheelTransform = wheels.rlModel;
  // Tyres with hubs on the wheel models (each model takes its wheel's pose, axle up: the parts lay
  // the axle across).
  for (engine::Transform* model : {wheels.frModel, wheels.flModel, wheels.rrModel, wheels.rlModel})
    if (auto* look = model ? model->gameObject().GetComponent<engine::Renderer>() : nullptr) {
      look->parts = kit::WheelParts(params.wheelRadius, 0.3f);
      look->castShadows = false;
    }
  // Comes last because CarSystem's Start sets the suspensions, which needs the wheel colliders,
  // espType and espConfiguration assigned above.
  root.SetActive(true);
  return car;
}
