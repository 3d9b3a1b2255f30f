/*
 * Remembers which zones were already seen in the current physics step, comparing them by address,
 * and forgets them when the step counter changes.
 */
#include "game/seats/detail/zone_stay_filter.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

bool ZoneStayFilter::First(const engine::GameObject& zone) {
  std::int64_t step = zone.scene().runtime().physicsSteps();
  if (step != step_) {
    step_ = step;
    seen_.clear();
  }
  if (std::find(seen_.begin(), seen_.end(), &zone) != seen_.end()) return false;
  seen_.push_back(&zone);
  return true;
}
