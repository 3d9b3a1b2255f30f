/*
 * Forwards the player's entries and exits to the two callbacks; an unset one is skipped, since
 * calling an empty std::function throws.
 */
#include "game/pads/detail/player_zone.h"

#include "engine/physics/collider.h"
#include "game/pads/detail/pad_panel.h"

namespace pads_detail {

void PlayerZone::OnTriggerEnter(engine::Collider& other) {
  if (IsPlayer(other) && onEnter) onEnter();
}

void PlayerZone::OnTriggerExit(engine::Collider& other) {
  if (IsPlayer(other) && onExit) onExit();
}

}  // namespace pads_detail
