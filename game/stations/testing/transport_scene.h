#pragma once

// A small transport scene for tests: the progress holder, the player's bus with its seat state,
// stations and zones built with the city builders. Header only, for the game's tests.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/testing/engine_test.h"
#include "game/progress/character.h"
#include "game/seats/seat_status.h"
#include "game/stations/station_builders.h"
#include "game/stations/station_status.h"
#include "toolkit/events/vantor_game_event.h"

namespace transport_testing {

class TransportTest : public engine::testing::EngineTest {
 public:
  // The progress holder of a new game, then levels and money as given (not saved).
  Character& MakeCharacter(int ticketLevel = 1, int busLevel = 1, std::int64_t money = 0) {
    auto& object = Create("Progress");
    auto& character = object.AddComponent<Character>();
    character.ticketPriceUpgrade = ticketLevel;
    character.busLevel = busLevel;
    character.myMoney = money;
    return character;
  }

  // The player's bus far from every zone; with a body, a kinematic rigid body and a box
  // collider so that it takes part in trigger zones.
  SeatStatus& MakeBus(engine::Vector3 position = {0, 0, 500}, bool body = false) {
    auto& bus = Create("PlayerBus");
    bus.SetTag("Player");
    bus.transform().SetPosition(position);
    if (body) {
      auto& rb = bus.AddComponent<engine::Rigidbody>();
      rb.SetIsKinematic(true);
      rb.SetUseGravity(false);
      auto& box = bus.AddComponent<engine::BoxCollider>();
      box.SetSize({2.5f, 3, 6});
      box.SetCenter({0, 1.5f, 0});
    }
    auto& seats = bus.AddComponent<SeatStatus>();
    seats.moneyUIUpdate = moneyUIUpdate;
    seats.moneyFly = moneyFly;
    return seats;
  }

  StationStatus& MakeStation(CityEnumSelect city, std::vector<PassengerType> waiting,
                             engine::Vector3 position = {}, const std::string& tag = "") {
    StationLayout layout;
    layout.name = "Station" + std::to_string(++stations_);
    layout.city = city;
    layout.tag = tag;
    layout.position = position;
    layout.waiting = std::move(waiting);
    return *BuildStation(scene(), layout).GetComponent<StationStatus>();
  }

  engine::GameObject& MakeZone(const std::string& tag, engine::Vector3 position = {0, 0, -300}) {
    ZoneLayout layout;
    layout.name = tag + "Zone";
    layout.tag = tag;
    layout.position = position;
    return BuildDistrictZone(scene(), layout);
  }

  // n physics steps of the bus standing in zone, as the trigger stays deliver them.
  void Stay(SeatStatus& seats, engine::GameObject& zone, int n) {
    for (int i = 0; i < n; ++i) {
      seats.StayInZone(zone);
      StepPhysics(1);
    }
  }

  std::shared_ptr<Vantor::Vantor_GameEvent> moneyUIUpdate =
      std::make_shared<Vantor::Vantor_GameEvent>("moneyUIUpdate");
  std::shared_ptr<Vantor::Vantor_GameEvent> moneyFly = std::make_shared<Vantor::Vantor_GameEvent>("moneyFly");

 private:
  int stations_ = 0;
};

}  // namespace transport_testing
