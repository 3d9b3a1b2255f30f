#pragma once

// A helper bus (tagged "AIBus"): drives by itself to its pick-up station (a zone tagged
// "Station"), boards one waiting passenger per physics step, drives to its drop-off zone
// (tagged "StationTest") when full or when the station is empty, and there delivers them for
// the plain ticket price each: the first after 41 physics steps in the zone over its whole
// life, then one per step.

#include <cstdint>
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "game/seats/bus_status.h"
#include "game/seats/zone_stay_behaviour.h"

namespace engine {
class Collider;
class GameObject;
class NavMeshAgent;
class Transform;
}  // namespace engine
namespace Vantor {
class Vantor_GameEvent;
}

class AIBus : public ZoneStayBehaviour {
 public:
  // Closer than this (metres) to its goal, the bus holds its own position.
  static constexpr float kArriveDistance = 0.6f;

  // Set in the scene.
  std::shared_ptr<Vantor::Vantor_GameEvent> moneyUIUpdate;  // raised on each delivery
  engine::Ref<engine::Transform> passengerStation;          // pick-up station
  engine::Ref<engine::Transform> targetStation;             // drop-off zone

  // State.
  std::int32_t seatCount = 4;
  BusStatus busStatus = BusStatus::Movable;   // Taking: the bus stands
  engine::Ref<engine::NavMeshAgent> myAgent;  // the object's agent (first update)
  std::int32_t fullSeatCount = 0;             // passengers on board
  float stayStationTimer = 0;                 // reset on leaving a station; not otherwise read
  float agentSpeedHolder = 0;                 // the agent's normal speed
  bool thereIsPassenger = false;              // fullSeatCount is not 0
  float teststation = 0;                      // delivery pace; never reset

  void Start() override;
  void LateUpdate() override;

  // One physics step inside the zone (once per step however many of the bus's colliders overlap
  // it).
  void StayInZone(engine::GameObject& zone) override;
  // Leaving the zone.
  void LeaveZone(engine::GameObject& zone) override;
};
