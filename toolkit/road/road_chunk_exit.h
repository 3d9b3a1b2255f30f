#pragma once

#include "engine/event/event.h"

namespace Vantor {

// The notification that the player's vehicle has left a road chunk, raised once per chunk by the
// chunk's exit zone (the game's ExitAction::WhenExitChunk is this same event). A RoadGenerator
// places one chunk per raise while it is enabled. Subscriptions are cleared when a runtime starts.
engine::Event<>& RoadChunkExitEvent();

}  // namespace Vantor
