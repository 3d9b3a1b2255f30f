/*
 * Passes the player's entering and leaving on to the tile group; other colliders and an unset
 * group are ignored.
 */
#include "game/pads/test_chunk_activator.h"

#include "engine/physics/collider.h"
#include "game/pads/detail/pad_panel.h"
#include "game/pads/tile_status.h"

void TestChunkActivator::OnTriggerEnter(engine::Collider& other) {
  if (pads_detail::IsPlayer(other) && testChunk) testChunk->ActivateCanvas(which);
}

void TestChunkActivator::OnTriggerExit(engine::Collider& other) {
  if (pads_detail::IsPlayer(other) && testChunk) testChunk->DeActivateCanvas(which);
}
