#pragma once

// A bus whose boarding and delivery pace counts physics steps inside trigger zones (the player's
// seat state, the helper buses). Trigger stays arrive once per pair of colliders, so a bus with
// several colliders inside a zone hears several per physics step: this base lets the first stay
// of each zone and step through to StayInZone and drops the others.

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

class ZoneStayBehaviour : public engine::Behaviour {
 public:
  // Once per physics step and zone: StayInZone(the zone's object).
  void OnTriggerStay(engine::Collider& other) final;
  // LeaveZone(the zone's object).
  void OnTriggerExit(engine::Collider& other) final;

  // One physics step inside the zone.
  virtual void StayInZone(engine::GameObject& zone) = 0;
  // Leaving the zone.
  virtual void LeaveZone(engine::GameObject& zone) = 0;

 private:
  std::int64_t step_ = -1;
  std::vector<const engine::GameObject*> seen_;  // zones already heard in step_
};
