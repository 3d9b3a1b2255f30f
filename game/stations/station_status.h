#pragma once

// A station: a trigger zone with a queue of waiting passengers. It hands the first waiting
// passenger to a bus that asks (TakePassenger), then refills the queue, one passenger every
// 5 to 10 s, with colours that can be delivered in an open district. The station's object
// carries the district's tag ("RedCity"...) or "Station" for a helper bus's pick-up.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "game/stations/passenger_type.h"

namespace engine {
class OffScreenTarget;
class Text;
class Transform;
}  // namespace engine
class SeatStatus;

class StationStatus : public engine::Behaviour {
 public:
  // Value of deactifPassenger before the first update: no colour excluded.
  static constexpr std::int32_t kNoDistrict = 10;

  // Set in the scene.
  engine::Ref<engine::Transform> passengerContainer;        // parent of the waiting passengers
  std::array<engine::Prefab, 5> passengerPrefabs;           // indexed by PassengerType
  std::vector<engine::Ref<engine::Transform>> spawnPoints;  // where new passengers appear
  engine::Ref<engine::Text> infoText;                       // "count / maximum" over the station
  CityEnumSelect myCity = CityEnumSelect::cityOne;          // the station's own district
  std::int32_t maxPassanger = 7;                            // largest queue

  // State.
  std::vector<engine::Ref<engine::GameObject>> waitingPassengers;  // the queue; the first boards next
  engine::Ref<engine::OffScreenTarget> offScreenTarget;            // the station's own marker (first update)
  engine::Ref<SeatStatus> busSeatStatus;                           // the player's bus (first update)
  std::int32_t currentPassenger = 0;                               // passengers counted as waiting
  bool spawning = false;                                           // a refill routine is running
  std::int32_t deactifPassenger = kNoDistrict;                     // district whose colour is never spawned

  // Hands the first waiting passenger over (it starts to walk to the nearer bus) and, unless a
  // refill is running, starts one. The argument is not used. Callers check that a passenger
  // waits; on an empty queue only the refill starts.
  void TakePassenger(std::int32_t temp);
  // Rebuilds the count from passengerContainer: every child not yet queued joins the queue.
  void CountPassenger();
  // The template of the next passenger to spawn: uniform among the colours of districts other
  // than this station's whose zones are open (red and blue always count as open).
  const engine::Prefab& SelectPassenger();

  void Start() override;
  void LateUpdate() override;

 private:
  engine::Routine HandOver();
  engine::Routine Refill();
  bool SpawnOne();

  // What infoText was last set to show (the label is this behaviour's own).
  engine::Ref<engine::Text> shownLabel_;
  std::int32_t shownCount_ = 0;
  std::int32_t shownMaximum_ = 0;
};
