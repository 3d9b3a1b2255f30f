#pragma once

// The zone of one tile of a TileStatus group: the tile's panel shows while the player's bus
// stands in it.

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

class TileStatus;

class TestChunkActivator : public engine::Behaviour {
 public:
  engine::Ref<TileStatus> testChunk;  // set by the scene
  std::int32_t which = 0;             // tile index

  // The player enters: the tile's panel fades in (TileStatus::ActivateCanvas); leaves: it fades out.
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};
