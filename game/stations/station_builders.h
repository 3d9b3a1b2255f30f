#pragma once

// Builders for the city scene's stations, passengers and district zones. Each returns the root
// object it made; positions are world positions unless a parent is given (then local to it).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/math/vector3.h"
#include "game/stations/passenger_type.h"

namespace engine {
class Scene;
class Transform;
}  // namespace engine

struct StationLayout {
  std::string name = "Station";
  CityEnumSelect city = CityEnumSelect::cityOne;  // the station's district (myCity)
  std::string tag;                                // empty: the district's tag; "Station" for a helper pick-up
  engine::Vector3 position{};
  engine::Vector3 zoneSize{8, 4, 8};  // the trigger box, metres
  std::vector<engine::Vector3> spawnPoints{{2, 0, 2},
                                           {-2, 0, 2}};  // offsets from the station; the last is never used
  std::vector<PassengerType> waiting;                    // passengers placed at the start (the first queue)
  std::int32_t maxPassanger = 7;
};

struct ZoneLayout {
  std::string name = "Zone";
  std::string tag;  // "RedCity", "BlueCity", "GreenCity", "PinkCity", "OrangeCity", "StationTest"
  engine::Vector3 position{};
  engine::Vector3 size{8, 4, 8};             // the trigger box, metres
  engine::Color color{0.8f, 0.8f, 0.8f, 1};  // the floor's colour: its district's
};

// The colour of the helper buses, their stops and their drop-off points.
inline constexpr engine::Color kHelperStopColour{0.2f, 0.72f, 0.78f, 1};

// A passenger template of one colour: a coloured capsule with a kinematic body and a collider
// that stays off until the passenger walks to a bus.
engine::Prefab PassengerPrefab(PassengerType type);
// The five passenger templates indexed by PassengerType.
std::array<engine::Prefab, 5> PassengerPrefabs();
// A station: trigger zone tagged by layout (StationStatus, off-screen marker) with children
// "Passengers" (the queue's container), "SpawnPoint0".. and "InfoText"; the waiting passengers
// are placed in a row from the first spawn point.
engine::GameObject& BuildStation(engine::Scene& scene, const StationLayout& layout,
                                 engine::Transform* parent = nullptr);
// A delivery zone without a station: a trigger box tagged layout.tag with an off-screen marker.
engine::GameObject& BuildDistrictZone(engine::Scene& scene, const ZoneLayout& layout,
                                      engine::Transform* parent = nullptr);
