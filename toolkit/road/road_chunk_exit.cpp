#include "toolkit/road/road_chunk_exit.h"

#include "engine/core/static_reset.h"

namespace Vantor {

engine::Event<>& RoadChunkExitEvent() {
  // A function-local static, so that the game's static alias of it can bind at any time.
  static engine::Event<> event;
  return event;
}

namespace {
// Handlers of a finished run must not survive into the next one.
engine::StaticReset resetExitEvent([] { RoadChunkExitEvent().Clear(); });
}  // namespace

}  // namespace Vantor
