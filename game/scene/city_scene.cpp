#include "game/scene/city_scene.h"

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/renderer.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "game/overlay/canvas_manager.h"
#include "game/pads/pad_builders.h"
#include "game/pads/test_chunk.h"
#include "game/pads/tile_status.h"
#include "game/progress/character.h"
#include "game/scene/city_camera.h"
#include "game/scene/city_layout.h"
#include "game/scene/game_events.h"
#include "game/scene/map_watcher.h"
#include "game/scene/screen_follow.h"
#include "game/seats/seat_builders.h"
#include "game/seats/seat_status.h"
#include "game/stations/station_builders.h"
#include "game/vehicles/vehicle_builders.h"
#include "game/world/world_builders.h"

namespace game {

namespace {

using engine::Vector2;
using engine::Vector3;
namespace layout = city;

// Map coordinates (as seen on screen) to world positions: right is -x, up is -z.
Vector3 World(Vector2 m, float y = 0) { return {-m.x, y, -m.y}; }
Vector3 Centre(const layout::Area& a, float y = 0) {
  return World({(a.mx0 + a.mx1) / 2, (a.my0 + a.my1) / 2}, y);
}
Vector3 Size(const layout::Area& a, float height) { return {a.mx1 - a.mx0, height, a.my1 - a.my0}; }

engine::Color Dim(engine::Color c, float f) {
  return {c.r * f + 0.2f * (1 - f), c.g * f + 0.2f * (1 - f), c.b * f + 0.22f * (1 - f), 1};
}

void Flat(engine::GameObject& o, Vector3 size, engine::Color colour, int order) {
  auto& r = o.AddComponent<engine::Renderer>();
  r.shape = engine::RendererShape::Box;
  r.size = size;
  r.color = colour;
  r.sortingOrder = order;
}

std::vector<BarrierLayout> Barriers(const std::vector<layout::Area>& areas) {
  std::vector<BarrierLayout> out;
  for (auto& a : areas) out.push_back({Centre(a, 1.5f), Size(a, 3)});
  return out;
}

// One road strip: walkable, drawn dark, tagged "Road".
void BuildRoad(engine::Scene& scene, const layout::Area& a, engine::Transform* parent) {
  auto& road = scene.CreateGameObject("Road", parent);
  road.SetTag("Road");
  road.transform().SetPosition(Centre(a, -0.05f));
  auto& surface = road.AddComponent<engine::NavMeshSurface>();
  surface.size = Size(a, 0.1f);
  Flat(road, Size(a, 0.1f), {0.22f, 0.23f, 0.26f, 1}, -1);
}

engine::GameObject& BuildJoystick(engine::Scene& scene, engine::Transform& canvas, engine::Joystick*& out) {
  auto& object = scene.CreateGameObject("Joystick", &canvas);
  auto& rt = engine::RectTransform::Of(object);
  rt.SetAnchors({0.5f, 0}, {0.5f, 0});
  rt.SetAnchoredPosition({0, 330});
  rt.SetSizeDelta({380, 380});
  auto& touch = object.AddComponent<engine::Image>();
  touch.color = {1, 1, 1, 0.01f};  // an almost invisible touch area; the front-end draws the stick
  out = &object.AddComponent<engine::Joystick>();
  out->deadZone = 0.05f;
  return object;
}

}  // namespace

void BuildCity(engine::Scene& scene, const GameEvents& events, CanvasManager& overlay) {
  Character* character = engine::Scene::FindObjectOfType<Character>(true);
  engine::Transform& canvas = overlay.transform();

  // Districts: their ground and, for 3 to 5, a dim "closed" ground that stays when they open.
  engine::GameObject* roots[5] = {};
  auto& city = scene.CreateGameObject("City");
  for (const auto& d : layout::kDistricts) {
    auto& root = scene.CreateGameObject("District" + std::to_string(d.number), &city.transform());
    roots[d.number - 1] = &root;
    auto& ground = scene.CreateGameObject("Ground", &root.transform());
    ground.transform().SetPosition(Centre(d.ground, -0.3f));
    Flat(ground, Size(d.ground, 0.2f), Dim(d.colour, 0.55f), -2);
    if (d.number >= 3) {
      auto& closed =
          scene.CreateGameObject("District" + std::to_string(d.number) + "Closed", &city.transform());
      closed.transform().SetPosition(Centre(d.ground, -0.35f));
      Flat(closed, Size(d.ground, 0.2f), Dim(d.colour, 0.18f), -3);
    }
  }
  for (const auto& r : layout::kRoads)
    BuildRoad(scene, r.area, r.district ? &roots[r.district - 1]->transform() : &city.transform());

  // Stations and colour zones.
  for (std::size_t i = 0; i < layout::kStations.size(); ++i) {
    const auto& s = layout::kStations[i];
    const auto& d = layout::kDistricts[s.district - 1];
    StationLayout layout;
    layout.name = "Station" + std::to_string(i + 1);
    layout.city = d.city;
    layout.position = World(s.at);
    layout.waiting = s.waiting;
    BuildStation(scene, layout, &roots[s.district - 1]->transform());
  }
  for (std::size_t i = 0; i < layout::kZones.size(); ++i) {
    const auto& z = layout::kZones[i];
    ZoneLayout layout;
    layout.name = layout::kDistricts[z.district - 1].tag + "Zone";
    layout.tag = layout::kDistricts[z.district - 1].tag;
    layout.position = World(z.at);
    BuildDistrictZone(scene, layout, &roots[z.district - 1]->transform());
  }

  // The player's bus: movement, seats and the overlay above it, driven by the joystick.
  engine::Joystick* joystick = nullptr;
  BuildJoystick(scene, canvas, joystick);
  PlayerBusParams busParams;
  busParams.position = World({0, -25});
  busParams.joystick = joystick;
  busParams.seatUpgrade = events.seatUpgrade;
  engine::GameObject& bus = BuildPlayerBus(scene, busParams);
  PlayerSeatsParams seatsParams;
  seatsParams.moneyUIUpdate = events.moneyUIUpdate;
  seatsParams.moneyFly = events.moneyFly;
  seatsParams.agent = bus.GetComponent<engine::NavMeshAgent>();
  PlayerSeats seats = AddPlayerSeats(bus, seatsParams);
  if (engine::Transform* over = bus.transform().Find("OverBusUI")) {
    auto& follow = over->gameObject().AddComponent<ScreenFollow>();
    follow.target = &bus.transform();
    follow.canvasOffset = {0, -300};  // the seat bar just above the bus
  }
  // After each bus upgrade: one more seat (the model follows through the bus's own listener).
  engine::Ref<SeatStatus> seatState = seats.seats;
  Listen(scene, city, events.seatUpgrade, [seatState] {
    if (seatState) seatState->SeatStatusUpdate();
  });

  // Pads in the open districts.
  PadLayout garage{"GaragePad", World(layout::kPads.garage), {6, 4, 6}, &canvas, {0, 300}, nullptr};
  BuildGaragePad(scene, garage);
  PadLayout townHall{"TownHallPad",     World(layout::kPads.townHall), {6, 4, 6}, &canvas, {0, 300},
                     events.seatUpgrade};
  BuildTownHallPad(scene, townHall);
  PadLayout ticket{"TicketPad", World(layout::kPads.ticket), {6, 4, 6}, &canvas,
                   {0, 300},    events.moneyUpgrade};
  BuildTicketPad(scene, ticket);

  // Helper buses: a pick-up station tagged "Station" and a drop-off zone on their route.
  for (const auto& h : layout::kHelpers) {
    StationLayout pickup;
    pickup.name = "HelperStation" + std::to_string(h.which);
    pickup.tag = "Station";
    pickup.position = World(h.pickup);
    pickup.waiting = {PassengerType::RedPassenger, PassengerType::BluePassenger};
    engine::GameObject& station = BuildStation(scene, pickup, &city.transform());
    engine::GameObject& drop = BuildDropOffZone(scene, "HelperDropOff" + std::to_string(h.which),
                                                World(h.dropoff), {8, 4, 8}, &city.transform());
    HelperBusPadLayout pad;
    pad.name = "HelperBusPad" + std::to_string(h.which);
    pad.whichHelper = h.which;
    pad.position = World(h.pad);
    pad.busOffset = {0, 0, 0};
    pad.passengerStation = &station.transform();
    pad.targetStation = &drop.transform();
    pad.moneyUIUpdate = events.moneyUIUpdate;
    BuildHelperBusPad(scene, pad, &city.transform());
  }

  // District openers, with their barriers on the way in.
  for (const auto& o : layout::kOpeners) {
    CityOpenerLayout layout;
    layout.name = "CityOpener" + std::to_string(o.district);
    layout.district = layout::kDistricts[o.district - 1].city;
    layout.position = World(o.zone);
    layout.barriers = Barriers(o.barriers);
    layout.canvas = &canvas;
    layout.moneyUpdate = events.moneyUpdate;
    layout.cm = &overlay;
    BuildCityOpener(scene, layout);
  }

  // A tile and a fixed-price chunk: other ways into the closed districts.
  TileGroupLayout tiles;
  tiles.canvas = &canvas;
  for (const auto& t : layout::kTiles)
    tiles.tiles.push_back(
        {t.district, World(t.zone), {6, 4, 6}, Barriers(t.barriers), roots[t.district - 1]});
  TileStatus& tileGroup = BuildTileGroup(scene, tiles);
  FixedChunkLayout chunk;
  chunk.whichChunk1 = layout::kFixedChunk.districts[0];
  chunk.whichChunk2 = layout::kFixedChunk.districts[1];
  chunk.zonePositions[0] = World(layout::kFixedChunk.zones[0]);
  chunk.zonePositions[1] = World(layout::kFixedChunk.zones[1]);
  chunk.barriers = Barriers(layout::kFixedChunk.barriers);
  chunk.unlocked[0] = roots[chunk.whichChunk1 - 1];
  chunk.unlocked[1] = roots[chunk.whichChunk2 - 1];
  chunk.canvas = &canvas;
  TestChunk& fixedChunk = BuildFixedPriceChunk(scene, chunk);
  auto& watcher = scene.CreateGameObject("MapWatcher").AddComponent<MapWatcher>();
  watcher.tiles = &tileGroup;
  watcher.chunk = &fixedChunk;

  // The train crossing on the middle street, and billboards along the roads.
  TrainCrossingLayout crossing;
  crossing.crossing = World(layout::kCrossing.at);
  crossing.trackYawDegrees = 90;
  BuildTrainCrossing(scene, crossing);
  const Vector2 boards[] = {{-36, -12}, {36, 12}, {-12, 36}, {12, -36}};
  for (std::size_t i = 0; i < std::size(boards); ++i) {
    BillboardLayout b;
    b.name = "Billboard" + std::to_string(i + 1);
    b.position = World(boards[i], 3);
    b.color = layout::kDistricts[i % 2].colour;
    BuildBillboard(scene, b);
  }

  // The districts' objects, shown while open.
  if (character) {
    std::vector<engine::Ref<engine::GameObject>>* lists[5] = {&character->cityOne, &character->cityTwo,
                                                              &character->cityThree, &character->cityFour,
                                                              &character->cityFive};
    for (int i = 0; i < 5; ++i) lists[i]->push_back(roots[i]);
  }

  // The camera, looking down on the bus.
  engine::GameObject* cameraObject = engine::Scene::Find("Main Camera");
  if (!cameraObject) cameraObject = &scene.CreateGameObject("Main Camera");
  auto& camera = cameraObject->AddComponent<engine::Camera>();
  camera.orthographic = true;
  camera.orthographicSize = 28;
  camera.backgroundColor = {0.16f, 0.18f, 0.2f, 1};
  auto& follow = cameraObject->AddComponent<CityCamera>();
  follow.target = &bus.transform();
}

}  // namespace game
