#pragma once

#include "engine/core/behaviour.h"
#include "engine/event/event.h"
#include "engine/routine/routine.h"
#include "toolkit/road/road_chunk_exit.h"

namespace Vantor {

// The trigger zone at the end of a road chunk. The first time a car (a collider whose object
// carries a CarTag) leaves it, it raises WhenExitChunk and, delay seconds later, switches its
// chunk off. Later exits of the same zone do nothing; other colliders are ignored.
class ExitAction : public engine::Behaviour {
 public:
  // The argument-less notification type.
  using ActionExit = engine::Event<>;
  // Raised once per exit zone; the road generator places a chunk on it. The same event as the
  // toolkit's RoadChunkExitEvent().
  static inline ActionExit& WhenExitChunk = RoadChunkExitEvent();

  float delay = 5;      // seconds from the exit until the chunk is switched off
  bool exited = false;  // a car has left this zone

  // The chunk this zone switches off: the topmost object above the zone, stopping below the
  // object of a RoadGenerator (whose children the placed chunks are).
  engine::GameObject& Chunk() const;

  void OnTriggerExit(engine::Collider& other) override;

 private:
  // False for the exits the physics world reports when the car or the zone is switched off or
  // destroyed while they overlap.
  bool LeftForReal(const engine::Collider& other) const;
  engine::Routine SwitchOffLater();
};

}  // namespace Vantor
