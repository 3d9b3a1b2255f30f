/*
 * Runs a helper bus as a loop between two zones, with busStatus as the link between its halves.
 * The zone callbacks board or deliver passengers and set the status; LateUpdate turns the status
 * into agent speed and picks the next goal from the passenger count. Without an agent the zone
 * logic still works, but the bus does not drive.
 */
#include "game/seats/ai_bus.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "game/progress/character.h"
#include "game/stations/station_status.h"
#include "toolkit/events/vantor_game_event.h"

namespace {

constexpr float kStationStep = 0.05f;
constexpr float kDeliveryStep = 0.05f;
// With float sums of 0.05 the threshold is passed on the 41st step.
constexpr float kDeliveryThreshold = 2.0f;

}  // namespace

void AIBus::Start() {
  myAgent = GetComponent<engine::NavMeshAgent>();
  // Remembered before LateUpdate first sets the speed to 0, since this is the value restored when
  // the bus may move again.
  if (myAgent) agentSpeedHolder = myAgent->speed;
}

void AIBus::LateUpdate() {
  if (myAgent) {
    if (busStatus == BusStatus::Movable && myAgent->speed == 0)
      myAgent->speed = agentSpeedHolder;
    else if (busStatus == BusStatus::Taking && myAgent->speed != 0)
      myAgent->speed = 0;
  }
  thereIsPassenger = fullSeatCount != 0;

  if (busStatus == BusStatus::Movable && myAgent) {
    // One passenger is enough to choose the drop-off. The bus still fills up first, because no
    // goal is set while it is Taking.
    engine::Transform* goal = fullSeatCount > 0 ? targetStation.get() : passengerStation.get();
    if (goal) {
      engine::Vector3 here = transform().position();
      bool far = engine::Vector3::Distance(here, goal->position()) > kArriveDistance;
      myAgent->SetDestination(far ? goal->position() : here);
    }
  }
}

void AIBus::StayInZone(engine::GameObject& zone) {
  if (zone.CompareTag("Station")) {
    stayStationTimer += kStationStep;
    if (fullSeatCount < seatCount) {
      StationStatus* station = zone.GetComponent<StationStatus>();
      if (station && !station->waitingPassengers.empty()) {
        busStatus = BusStatus::Taking;
        station->TakePassenger(1);
        ++fullSeatCount;
      } else {
        busStatus = BusStatus::Movable;
      }
    }
    // Checked after boarding, so the step that fills the last seat sets Taking and then Movable,
    // and the bus leaves without waiting another step.
    if (fullSeatCount >= seatCount) busStatus = BusStatus::Movable;
  } else if (zone.CompareTag("StationTest")) {
    teststation += kDeliveryStep;
    if (teststation > kDeliveryThreshold) {
      if (fullSeatCount > 0) {
        busStatus = BusStatus::Taking;
        if (Character* character = Character::Instance.get())
          character->GetMoney(static_cast<std::int64_t>(character->TicketPrice()));
        // Raised after the fare is paid, so listeners that read the balance see the new amount.
        if (moneyUIUpdate) moneyUIUpdate->Raise();
        --fullSeatCount;
        // The step that empties the bus also releases it.
        if (fullSeatCount == 0) busStatus = BusStatus::Movable;
      } else {
        busStatus = BusStatus::Movable;
      }
    }
  }
}

void AIBus::LeaveZone(engine::GameObject& zone) {
  const bool station = zone.CompareTag("Station");
  if (station) stayStationTimer = 0;
  // A bus told to stand still brakes at its agent's acceleration and can roll out of the zone it
  // stood for; outside every zone nothing would set it moving again, so leaving lets it drive on.
  if (busStatus == BusStatus::Taking && (station || zone.CompareTag("StationTest")))
    busStatus = BusStatus::Movable;
}
