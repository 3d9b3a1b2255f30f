#pragma once

// Builders for the city scene's player bus and for wheel-physics cars (the "road" scene).

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "game/vehicles/wheel.h"

namespace engine {
class Joystick;
class Scene;
}  // namespace engine

namespace Vantor {
class Vantor_ESP;
class Vantor_GameEvent;
}  // namespace Vantor

class CarSystem;
class pMovement;

struct PlayerBusParams {
  std::string name = "PlayerBus";
  engine::Vector3 position{};        // on a road (the navigation mesh)
  float agentSpeed = 8;              // metres per second at full deflection
  engine::Vector3 size{2.5f, 3, 7};  // the bus's collider box, metres
  engine::Joystick* joystick = nullptr;
  // Raised after a bus upgrade (the overlay's and the town hall's seatUpgrade): the bus then
  // shows the model of its new level. Null: the scene runs BusLevelCheck itself.
  std::shared_ptr<Vantor::Vantor_GameEvent> seatUpgrade;
};

struct WheelCarParams {
  std::string name = "Car";
  engine::Vector3 position{};
  engine::Quaternion rotation{};
  ESPSelection espType = ESPSelection::WeakHandling;
  float motorPower = 1500;
  float breakForce = 3000;
  float maxSteeringAngle = 30;
  float maxSpeed = 20;  // metres per second
  float oneWheelCounterForcePower = 8000;
  bool rotCounterForce = true;
  float mass = 1200;
  engine::Vector3 bodySize{1.8f, 0.8f, 4.2f};
  float wheelRadius = 0.4f;
  std::shared_ptr<Vantor::Vantor_ESP> espConfiguration;  // null: a fresh asset
  engine::Joystick* joystick = nullptr;
};

// The player's bus: an object tagged "Player" at params.position with its movement (below).
// city-transport's AddPlayerSeats(bus, …) adds the seat state and overlay to the same object.
engine::GameObject& BuildPlayerBus(engine::Scene& scene, const PlayerBusParams& params);
// Adds to an existing bus object what moves it (kept when already there): NavMeshAgent, a
// kinematic Rigidbody, a BoxCollider, pMovement with children "BusModels" (0 "SmallBus",
// 1 "BigBus") and "Effects1"/"Effects2" (0 "Standing", 1 "Driving"), and a listener of
// params.seatUpgrade that runs BusLevelCheck.
pMovement& AddBusMovement(engine::GameObject& bus, const PlayerBusParams& params);
// A wheel car: root (Rigidbody, BoxCollider, CarTag, engine AudioSource, CarSystem) with four
// wheels, their models, and a ground probe (trigger sphere, CounterRotationForce) under each
// wheel; the probes see colliders tagged "Road".
CarSystem& BuildWheelCar(engine::Scene& scene, const WheelCarParams& params);
