#pragma once

// The seat state of the player's bus (the object tagged "Player"). While the bus stands in a
// station's zone it boards one passenger every 20 physics steps; in the zone of a colour's
// district it delivers one passenger of that colour every 20 physics steps, each paying the
// ticket price times the colour's multiplier (red 1, blue 1, green 2, pink 2, orange 4) and
// 5 experience.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "game/seats/bus_status.h"
#include "game/seats/zone_stay_behaviour.h"

namespace engine {
class Collider;
class GameObject;
class NavMeshAgent;
}  // namespace engine
namespace Vantor {
class Vantor_GameEvent;
}
class CanvasManager;
class OverBusUIManager;

class SeatStatus : public ZoneStayBehaviour {
 public:
  // Set in the scene.
  engine::Ref<engine::NavMeshAgent> myBusAgent;
  engine::Ref<OverBusUIManager> myOverBusUIManager;
  std::shared_ptr<Vantor::Vantor_GameEvent> moneyUIUpdate;  // raised on each delivery
  std::shared_ptr<Vantor::Vantor_GameEvent> moneyFly;       // raised on each delivery but red

  // State.
  std::int32_t seatCount = 4;  // seats; bus level + 3 from the first update on
  BusStatus busStatus = BusStatus::Movable;
  std::int32_t fullSeatCount = 0;  // filled seats: boarded or walking to the bus
  // Passengers on board by colour; together at most fullSeatCount.
  std::int32_t redPassCount = 0, greenPassCount = 0, bluePassCount = 0, pinkPassCount = 0,
               orangePassCount = 0;
  float stayStationTimer = 0;  // boarding pace: +0.05 per physics step in a district zone
  float agentSpeedHolder = 0;  // the agent's normal speed
  bool thereIsPassenger = false;
  float teststation = 0;                     // delivery pace: +0.1 per physics step in a district zone
  engine::Ref<CanvasManager> canvasManager;  // the game controller (first update)

  // A passenger of PassengerType temp reached the bus: that colour's count + 1 while the counts
  // together are below fullSeatCount; then the district markers and the passenger panel are
  // refreshed.
  void WhichPassenger(std::int32_t temp);
  // Shows the screen-edge markers of the districts of the colours on board, hides the others.
  void TargetOptions();
  // One more seat when the bus level is above 1; run once after each bus upgrade.
  void SeatStatusUpdate();

  // The five colour counts in the order red, blue, green, pink, orange.
  std::array<std::int32_t, 5> ColourCounts() const;

  void Start() override;
  void LateUpdate() override;

  // One physics step inside the zone (once per step however many of the bus's colliders overlap
  // it).
  void StayInZone(engine::GameObject& zone) override;
  // Leaving the zone.
  void LeaveZone(engine::GameObject& zone) override;

 private:
  std::int32_t* CountOf(std::int32_t passengerType);
  void RefreshPassengerPanel();
  // A district's zones, looked up each stay step: one list kept, so the lookup allocates nothing.
  std::vector<engine::GameObject*> zones_;
};
