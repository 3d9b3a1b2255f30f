#include "game/seats/seat_status.h"

#include <numeric>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/graphics/off_screen_target.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "game/overlay/canvas_manager.h"
#include "game/progress/character.h"
#include "game/seats/over_bus_ui_manager.h"
#include "game/seats/passenger_panel.h"
#include "game/stations/passenger_type.h"
#include "game/stations/station_status.h"
#include "toolkit/events/vantor_game_event.h"

namespace {

constexpr int kRed = static_cast<int>(PassengerType::RedPassenger);

// Per physics step in a district zone; with float sums both thresholds are passed on the 20th step.
constexpr float kBoardingStep = 0.05f;
constexpr float kBoardingThreshold = 1.0f;
constexpr float kDeliveryStep = 0.1f;
constexpr float kDeliveryThreshold = 2.0f;
constexpr std::int32_t kDeliveryExperience = 5;

// The colour (PassengerType value) whose district tag the zone carries, in the colour table's
// order; -1 for another zone.
int ColourOfZone(const engine::GameObject& zone) {
  for (const PassengerColour& c : kPassengerColours)
    if (zone.CompareTag(c.districtTag)) return static_cast<int>(c.passenger);
  return -1;
}

}  // namespace

std::int32_t* SeatStatus::CountOf(std::int32_t passengerType) {
  switch (passengerType) {
    case 0:
      return &redPassCount;
    case 1:
      return &bluePassCount;
    case 2:
      return &greenPassCount;
    case 3:
      return &pinkPassCount;
    case 4:
      return &orangePassCount;
    default:
      return nullptr;
  }
}

std::array<std::int32_t, 5> SeatStatus::ColourCounts() const {
  return {redPassCount, bluePassCount, greenPassCount, pinkPassCount, orangePassCount};
}

void SeatStatus::Start() {
  if (myBusAgent) agentSpeedHolder = myBusAgent->speed;
  if (Character::Instance) seatCount = Character::Instance->busLevel + 3;
  canvasManager = nullptr;
  if (engine::GameObject* controller = engine::Scene::FindWithTag("GameController"))
    canvasManager = controller->GetComponentInChildren<CanvasManager>();
}

void SeatStatus::LateUpdate() {
  if (busStatus == BusStatus::Movable && myBusAgent && myBusAgent->speed == 0)
    myBusAgent->speed = agentSpeedHolder;

  if (fullSeatCount != 0 && !thereIsPassenger) {
    thereIsPassenger = true;
    if (myOverBusUIManager) {
      myOverBusUIManager->FadeHappyPanel(true);
      myOverBusUIManager->LossHappinessStarter(true);
    }
  } else if (fullSeatCount == 0 && thereIsPassenger) {
    thereIsPassenger = false;
    if (myOverBusUIManager) {
      myOverBusUIManager->FadeHappyPanel(false);
      myOverBusUIManager->LossHappinessStarter(false);
    }
  }
}

void SeatStatus::WhichPassenger(std::int32_t temp) {
  // The riders of all colours together never outnumber the filled seats: an arrival without a
  // seat for it is not counted (and pays nothing on delivery).
  auto counts = ColourCounts();
  const std::int32_t riders = std::accumulate(counts.begin(), counts.end(), 0);
  if (std::int32_t* count = CountOf(temp); count && riders < fullSeatCount) ++*count;
  TargetOptions();
  RefreshPassengerPanel();
}

void SeatStatus::TargetOptions() {
  std::array<std::int32_t, 5> counts = ColourCounts();
  for (int i = 0; i < 5; ++i) {
    bool wanted = counts[i] > 0;
    engine::Scene::FindGameObjectsWithTag(kPassengerColours[i].districtTag, zones_);
    for (engine::GameObject* zone : zones_) {
      auto* marker = zone->GetComponent<engine::OffScreenTarget>();
      if (marker && marker->enabled() != wanted) marker->SetEnabled(wanted);
    }
  }
}

void SeatStatus::SeatStatusUpdate() {
  if (Character::Instance && Character::Instance->busLevel > 1) ++seatCount;
}

void SeatStatus::StayInZone(engine::GameObject& zone) {
  int colour = ColourOfZone(zone);
  if (colour >= 0) {
    // Boarding: a station's zone hands over one waiting passenger every 20 steps.
    stayStationTimer += kBoardingStep;
    if (stayStationTimer > kBoardingThreshold) {
      StationStatus* station = zone.GetComponent<StationStatus>();
      if (fullSeatCount < seatCount && station && !station->waitingPassengers.empty()) {
        station->TakePassenger(1);
        stayStationTimer = 0;
        ++fullSeatCount;
      }
      if (fullSeatCount >= seatCount) {
        stayStationTimer = 0;
        busStatus = BusStatus::Movable;
      }
    }

    // Delivery: one passenger of the zone's colour gets off every 20 steps and pays.
    teststation += kDeliveryStep;
    std::int32_t* count = CountOf(colour);
    if (teststation > kDeliveryThreshold && *count > 0 && fullSeatCount > 0) {
      if (Character* character = Character::Instance.get()) {
        // The fare is a float; the amount paid is its whole part times the multiplier.
        auto fare = static_cast<std::int64_t>(character->TicketPrice());
        character->GetMoney(fare * kPassengerColours[colour].multiplier);
        character->AddExperience(kDeliveryExperience);
      }
      if (moneyUIUpdate) moneyUIUpdate->Raise();
      teststation = 0;
      --fullSeatCount;
      --*count;
      if (colour != kRed && moneyFly) moneyFly->Raise();
    }

    TargetOptions();
  }
  RefreshPassengerPanel();
}

void SeatStatus::LeaveZone(engine::GameObject& zone) {
  // teststation is kept on purpose: a delivery may follow at once in the next zone.
  if (ColourOfZone(zone) >= 0) stayStationTimer = 0;
  RefreshPassengerPanel();
}

void SeatStatus::RefreshPassengerPanel() {
  if (canvasManager) UpdatePassengerPanel(*canvasManager, *this);
}
