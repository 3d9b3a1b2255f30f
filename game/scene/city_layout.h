#pragma once

// The city, as one table. Coordinates are map coordinates as the player sees them from above:
// mx grows to the right of the screen, my towards its top; the scene turns them into world
// positions (x = -mx, z = -my), because joystick right drives towards -x and up towards -z.
//
//            +-----------------------+
//            |   5 pink (closed)     |  my 45..95
//   +--------+-----------------------+--------+
//   |        |   2 blue              |        |  my 5..40
//   | 3 green|-----------------------| 4 orange
//   |(closed)|   1 red               |(closed)|  my -40..-5
//   +--------+-----------------------+--------+
//     mx -90..-30   mx -30..30        mx 30..90

#include <array>
#include <string>
#include <vector>

#include "engine/graphics/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "game/stations/passenger_type.h"

namespace game::city {

struct Area {  // a rectangle in map coordinates
  float mx0, my0, mx1, my1;
};

struct District {
  int number;  // 1..5; its colour, tag and CityEnumSelect value are the colour table's row
  Area ground;
};

// Road strips: the walkable surface. district 0: always there; n: part of district n.
struct Road {
  int district;
  Area area;
};

struct Station {
  int district;
  engine::Vector2 at;                  // on a road
  std::vector<PassengerType> waiting;  // placed at the start
};

struct Zone {  // a delivery zone without a station
  int district;
  engine::Vector2 at;
};

struct Opener {
  int district;                // 3, 4 or 5
  engine::Vector2 zone;        // where the bus stands to pay
  std::vector<Area> barriers;  // blocking the way in until paid
};

struct HelperRoute {
  int which;  // 1..3
  engine::Vector2 pad, pickup, dropoff;
};

struct Pads {
  engine::Vector2 garage, townHall, ticket;
};

struct Tile {  // a smaller piece sold at the tile price
  int district;
  engine::Vector2 zone;
  std::vector<Area> barriers;
};

struct FixedChunk {  // two pieces at 500
  int districts[2];
  engine::Vector2 zones[2];
  std::vector<Area> barriers;
};

struct Crossing {  // the train's track across a road
  engine::Vector2 at;
  float length;           // along x in map coordinates
  float trackYawDegrees;  // the track's direction (world, about the vertical axis)
};

struct Billboard {
  engine::Vector2 at;
  float height;  // metres above the ground
  int district;  // whose colour it shows
};

// The player's bus and what the screen shows around it.
struct PlayerBus {
  engine::Vector2 start;          // on a road of district 1
  engine::Vector2 overlayOffset;  // the seat bar, canvas units from the bus's point on screen
};

// Sizes of the zones the bus stands in (metres) and where their panels sit (canvas units).
struct ZoneSizes {
  engine::Vector3 pad;          // garage, town hall, ticket pad, tiles
  engine::Vector3 dropOff;      // a helper bus's drop-off
  engine::Vector2 padPanel;     // anchored position of a pad's panel on the overlay canvas
  engine::Vector3 helperBusAt;  // the helper bus's start, from its pad
};

// The on-screen joystick on the overlay canvas (canvas units).
struct Joystick {
  engine::Vector2 anchor;  // bottom centre
  engine::Vector2 position;
  engine::Vector2 size;
  float deadZone;
};

// What the camera shows and how the ground and roads look.
struct Look {
  float cameraSize;  // orthographic half-height, metres
  engine::Color background;
  engine::Color road;
  float openGround;              // brightness of an open district's ground against its colour
  float closedGround;            // brightness of the ground left where a closed district will open
  engine::Vector3 sunDirection;  // the way the sunlight shines (world)
  engine::Color sky, horizon, grass;
  engine::Color kerb, marking;
};

const float kRoadWidth = 10;

inline const std::array<District, 5> kDistricts = {{
    {1, {-30, -40, 30, -5}},
    {2, {-30, 5, 30, 40}},
    {3, {-95, -40, -35, 40}},
    {4, {35, -40, 95, 40}},
    {5, {-30, 45, 30, 95}},
}};

// clang-format off
inline const std::vector<Road> kRoads = {
    // districts 1 and 2: a loop with a spine and a middle street
    {0, {-30, -30, 30, -20}}, {0, {-30, 20, 30, 30}}, {0, {-30, -5, 30, 5}},
    {0, {-30, -30, -20, 30}}, {0, {20, -30, 30, 30}}, {0, {-5, -30, 5, 30}},
    // district 3 (green): the way in and its own loop
    {3, {-90, -5, -30, 5}}, {3, {-70, -30, -60, 30}}, {3, {-90, -30, -60, -20}}, {3, {-90, 20, -60, 30}},
    {3, {-90, -30, -80, 30}},
    // district 4 (orange)
    {4, {30, -5, 90, 5}}, {4, {60, -30, 70, 30}}, {4, {60, -30, 90, -20}}, {4, {60, 20, 90, 30}},
    {4, {80, -30, 90, 30}},
    // district 5 (pink)
    {5, {-5, 30, 5, 90}}, {5, {-25, 60, 25, 70}}, {5, {-25, 60, -15, 90}}, {5, {15, 60, 25, 90}},
    {5, {-25, 80, 25, 90}},
};

inline const std::vector<Station> kStations = {
    {1, {12, -25}, {PassengerType::BluePassenger, PassengerType::BluePassenger, PassengerType::BluePassenger}},
    {1, {-25, -14}, {PassengerType::BluePassenger, PassengerType::BluePassenger}},
    {2, {-12, 25}, {PassengerType::RedPassenger, PassengerType::RedPassenger, PassengerType::RedPassenger}},
    {2, {25, 14}, {PassengerType::RedPassenger, PassengerType::RedPassenger}},
    {3, {-65, 15}, {PassengerType::RedPassenger, PassengerType::BluePassenger}},
    {4, {65, -15}, {PassengerType::RedPassenger, PassengerType::BluePassenger}},
    {5, {0, 80}, {PassengerType::RedPassenger, PassengerType::BluePassenger}},
};

inline const std::vector<Zone> kZones = {
    {1, {-12, -25}}, {2, {12, 25}}, {3, {-85, -10}}, {4, {85, 10}}, {5, {-20, 75}},
};

// Each opener stands at the end of its stub, off the streets the bus drives through.
inline const std::vector<Opener> kOpeners = {
    {3, {-34, 0}, {{-40, -5, -38, 5}}},
    {4, {34, 0}, {{38, -5, 40, 5}}},
    {5, {0, 34}, {{-5, 38, 5, 40}}},
};

inline const Pads kPads = {{-25, 14}, {25, -14}, {-14, 0}};

inline const std::vector<HelperRoute> kHelpers = {
    {1, {14, 0}, {-12, -25}, {12, 25}},
    {2, {25, 8}, {-25, 5}, {25, -5}},
    {3, {-25, -6}, {0, 25}, {0, -7}},  // both stops clear of the player's start
};

inline const std::vector<Tile> kTiles = {
    {4, {25, -25}, {{31, -30, 33, -20}}},
};

inline const FixedChunk kFixedChunk = {{3, 5}, {{-25, 25}, {25, 25}}, {{-33, 20, -31, 30}, {-5, 40, 5, 42}}};

inline const Crossing kCrossing = {{8, 0}, 10, 90};

// The helper buses' pick-up stations start with these waiting.
inline const std::vector<PassengerType> kHelperStationWaiting = {PassengerType::RedPassenger,
                                                                 PassengerType::BluePassenger};

inline const std::vector<Billboard> kBillboards = {
    {{-36, -12}, 3, 1}, {{36, 12}, 3, 2}, {{-12, 36}, 3, 1}, {{12, -36}, 3, 2},
};

inline const PlayerBus kPlayerBus = {{0, -25}, {0, -300}};

inline const ZoneSizes kZoneSizes = {{6, 4, 6}, {8, 4, 8}, {0, 300}, {0, 0, 0}};

inline const Joystick kJoystick = {{0.5f, 0}, {0, 330}, {380, 380}, 0.05f};

inline const Look kLook = {28, {0.16f, 0.18f, 0.2f, 1}, {0.22f, 0.23f, 0.26f, 1}, 0.55f, 0.18f,
                           {0.45f, -1, 0.35f}, {0.38f, 0.62f, 0.92f, 1}, {0.8f, 0.88f, 0.95f, 1},
                           {0.36f, 0.55f, 0.3f, 1}, {0.62f, 0.62f, 0.6f, 1}, {0.95f, 0.93f, 0.85f, 1}};
// clang-format on

}  // namespace game::city
