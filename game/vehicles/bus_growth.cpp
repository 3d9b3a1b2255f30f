/*
 * Stretches the models holder along z when the bus level changes; with no progress holder the
 * level counts as 1.
 */
#include "game/vehicles/bus_growth.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "game/progress/character.h"

void BusGrowth::LateUpdate() {
  const Character* character = Character::Instance.get();
  const int level = character ? character->busLevel : 1;
  if (level == shownLevel_) return;
  shownLevel_ = level;
  // Level 4 gives 0.12; level 9 would give 0.32 and is capped at 0.3.
  const float growth = std::min(kMaxGrowth, kPerLevel * static_cast<float>(std::max(0, level - 1)));
  transform().SetLocalScale({1, 1, 1 + growth});
}
