#pragma once

// Builders for the city scene's transport pieces: the seat state and overlay of the player's
// bus, helper buses with their pads and drop-off zones, and the overlay's passenger panel.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/math/vector3.h"
#include "game/seats/passenger_panel.h"

namespace engine {
class NavMeshAgent;
class Scene;
class Transform;
}  // namespace engine
namespace Vantor {
class Vantor_GameEvent;
}
class HappinessBar;
class HelperBusUI;
class OverBusUIManager;
class SeatStatus;

struct PlayerSeatsParams {
  std::shared_ptr<Vantor::Vantor_GameEvent> moneyUIUpdate, moneyFly;  // raised on each delivery
  engine::NavMeshAgent* agent = nullptr;  // the bus's agent, if it drives on the mesh
};

struct PlayerSeats {
  SeatStatus* seats = nullptr;
  OverBusUIManager* overlay = nullptr;
  HappinessBar* happiness = nullptr;
};

struct HelperBusPadLayout {
  std::string name = "HelperBusPad";
  std::int32_t whichHelper = 1;                   // helper flag 1 to 3
  engine::Vector3 position{};                     // the pad
  engine::Vector3 padSize{6, 4, 6};               // the pad's trigger box, metres
  engine::Vector3 busOffset{0, 0, 8};             // where the helper bus starts, from the pad
  engine::Transform* passengerStation = nullptr;  // pick-up (a station tagged "Station")
  engine::Transform* targetStation = nullptr;     // drop-off (a zone tagged "StationTest")
  std::shared_ptr<Vantor::Vantor_GameEvent> moneyUIUpdate;
  float busSpeed = 6;  // metres per second
};

// The +1 effect shown above the bus when a passenger starts to walk.
engine::Prefab OnePlusPrefab();
// Adds to the player's bus (the object tagged "Player", built by the driving code) its seat
// state (or completes the one it has) and the overlay above it: child "OverBusUI" (canvas, OverBusUIManager) with
// "EffectHolder" first, the seat bar and its "0 / 4" label, and the happiness panel (hidden).
PlayerSeats AddPlayerSeats(engine::GameObject& bus, const PlayerSeatsParams& params);
// A helper-bus pad: a trigger box with HelperBusUI, its helper bus (tagged "AIBus": agent,
// kinematic body, box collider) as first child, and an offer panel ("300", buy button) hidden.
engine::GameObject& BuildHelperBusPad(engine::Scene& scene, const HelperBusPadLayout& layout,
                                      engine::Transform* parent = nullptr);
// A helper bus's drop-off zone: a trigger box tagged "StationTest".
engine::GameObject& BuildDropOffZone(engine::Scene& scene, const std::string& name, engine::Vector3 position,
                                     engine::Vector3 size = {8, 4, 8}, engine::Transform* parent = nullptr);
// The overlay's passenger panel under canvas: a hidden panel whose first child holds the five
// colour rows (hidden, each with its count label); returns what CanvasManager's fields take.
PassengerPanelView BuildPassengerPanel(engine::Scene& scene, engine::Transform& canvas);
