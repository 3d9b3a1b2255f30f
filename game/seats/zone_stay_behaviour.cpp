/*
 * Turns collider stays into one StayInZone call per zone and physics step by remembering the zones
 * already heard; exits pass through unfiltered.
 */
#include "game/seats/zone_stay_behaviour.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"

void ZoneStayBehaviour::OnTriggerStay(engine::Collider& other) {
  engine::GameObject& zone = other.gameObject();
  std::int64_t step = zone.scene().runtime().physicsSteps();
  if (step != step_) {
    step_ = step;
    // Cleared only when the step number changes, so two overlapping zones each get their call.
    seen_.clear();
  }
  if (std::find(seen_.begin(), seen_.end(), &zone) != seen_.end()) return;
  seen_.push_back(&zone);
  StayInZone(zone);
}

void ZoneStayBehaviour::OnTriggerExit(engine::Collider& other) { LeaveZone(other.gameObject()); }
