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
#include "game/kit/builder_kit.h"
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

// Map coordinates (as seen on screen) to world positions: right is -x, up is -z.
Vector3 World(Vector2 m, float y = 0) { return {-m.x, y, -m.y}; }
Vector3 Centre(const city::Area& a, float y = 0) {
  return World({(a.mx0 + a.mx1) / 2, (a.my0 + a.my1) / 2}, y);
}
Vector3 Size(const city::Area& a, float height) { return {a.mx1 - a.mx0, height, a.my1 - a.my0}; }

// A district's colour at brightness f over the dark ground.
engine::Color Dim(engine::Color c, float f) {
  return {c.r * f + 0.2f * (1 - f), c.g * f + 0.2f * (1 - f), c.b * f + 0.22f * (1 - f), 1};
}

const PassengerColour& ColourOfNumber(int district) { return *ColourOfDistrict(district); }

std::vector<BarrierLayout> Barriers(const std::vector<city::Area>& areas) {
  std::vector<BarrierLayout> out;
  for (auto& a : areas) out.push_back({Centre(a, 1.5f), Size(a, 3)});
  return out;
}

// One road strip: walkable, drawn dark, tagged "Road".
void BuildRoad(engine::Scene& scene, const city::Area& a, engine::Transform* parent) {
  auto& road = scene.CreateGameObject("Road", parent);
  road.SetTag("Road");
  road.transform().SetPosition(Centre(a, -0.05f));
  road.AddComponent<engine::NavMeshSurface>().size = Size(a, 0.1f);
  kit::Look(road, Size(a, 0.1f), city::kLook.road, {}, engine::RendererShape::Box, -1);
}

engine::Joystick& BuildJoystick(engine::Scene& scene, engine::Transform& canvas) {
  auto& object = scene.CreateGameObject("Joystick", &canvas);
  auto& rect = engine::RectTransform::Of(object);
  rect.SetAnchors(city::kJoystick.anchor, city::kJoystick.anchor);
  kit::Arrange(object, city::kJoystick.position, city::kJoystick.size);
  // An almost invisible touch area; the front-end draws the stick.
  kit::AddImage(object, {1, 1, 1, 0.01f});
  auto& joystick = object.AddComponent<engine::Joystick>();
  joystick.deadZone = city::kJoystick.deadZone;
  return joystick;
}

PadLayout Pad(const std::string& name, Vector2 at, engine::Transform& canvas,
              std::shared_ptr<Vantor::Vantor_GameEvent> event) {
  return {name, World(at), city::kZoneSizes.pad, &canvas, city::kZoneSizes.padPanel, std::move(event)};
}

}  // namespace

void BuildCity(engine::Scene& scene, const GameEvents& events, CanvasManager& overlay) {
  Character* character = engine::Scene::FindObjectOfType<Character>(true);
  engine::Transform& canvas = overlay.transform();

  // Districts: their ground and, for 3 to 5, a dim "closed" ground that stays when they open.
  engine::GameObject* roots[5] = {};
  auto& cityRoot = scene.CreateGameObject("City");
  for (const auto& d : city::kDistricts) {
    const engine::Color colour = ColourOfNumber(d.number).display;
    auto& root = scene.CreateGameObject("District" + std::to_string(d.number), &cityRoot.transform());
    roots[d.number - 1] = &root;
    auto& ground = kit::Object(scene, "Ground", &root.transform());
    ground.transform().SetPosition(Centre(d.ground, -0.3f));
    kit::Look(ground, Size(d.ground, 0.2f), Dim(colour, city::kLook.openGround), {},
              engine::RendererShape::Box, -2);
    if (d.number >= 3) {
      auto& closed =
          kit::Object(scene, "District" + std::to_string(d.number) + "Closed", &cityRoot.transform());
      closed.transform().SetPosition(Centre(d.ground, -0.35f));
      kit::Look(closed, Size(d.ground, 0.2f), Dim(colour, city::kLook.closedGround), {},
                engine::RendererShape::Box, -3);
    }
  }
  for (const auto& r : city::kRoads)
    BuildRoad(scene, r.area, r.district ? &roots[r.district - 1]->transform() : &cityRoot.transform());

  // Stations and colour zones.
  for (std::size_t i = 0; i < city::kStations.size(); ++i) {
    const auto& s = city::kStations[i];
    StationLayout station;
    station.name = "Station" + std::to_string(i + 1);
    station.city = ColourOfNumber(s.district).city;
    station.position = World(s.at);
    station.waiting = s.waiting;
    BuildStation(scene, station, &roots[s.district - 1]->transform());
  }
  for (const auto& z : city::kZones) {
    const std::string tag = ColourOfNumber(z.district).districtTag;
    ZoneLayout zone;
    zone.name = tag + "Zone";
    zone.tag = tag;
    zone.position = World(z.at);
    BuildDistrictZone(scene, zone, &roots[z.district - 1]->transform());
  }

  // The player's bus: movement, seats and the overlay above it, driven by the joystick.
  engine::Joystick& joystick = BuildJoystick(scene, canvas);
  PlayerBusParams busParams;
  busParams.position = World(city::kPlayerBus.start);
  busParams.joystick = &joystick;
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
    follow.canvasOffset = city::kPlayerBus.overlayOffset;
  }
  // After each bus upgrade: one more seat (the model follows through the bus's own listener).
  engine::Ref<SeatStatus> seatState = seats.seats;
  Listen(scene, cityRoot, events.seatUpgrade, [seatState] {
    if (seatState) seatState->SeatStatusUpdate();
  });

  // Pads in the open districts.
  BuildGaragePad(scene, Pad("GaragePad", city::kPads.garage, canvas, nullptr));
  BuildTownHallPad(scene, Pad("TownHallPad", city::kPads.townHall, canvas, events.seatUpgrade));
  BuildTicketPad(scene, Pad("TicketPad", city::kPads.ticket, canvas, events.moneyUpgrade));

  // Helper buses: a pick-up station tagged "Station" and a drop-off zone on their route.
  for (const auto& h : city::kHelpers) {
    StationLayout pickup;
    pickup.name = "HelperStation" + std::to_string(h.which);
    pickup.tag = "Station";
    pickup.position = World(h.pickup);
    pickup.waiting = city::kHelperStationWaiting;
    engine::GameObject& station = BuildStation(scene, pickup, &cityRoot.transform());
    engine::GameObject& drop =
        BuildDropOffZone(scene, "HelperDropOff" + std::to_string(h.which), World(h.dropoff),
                         city::kZoneSizes.dropOff, &cityRoot.transform());
    HelperBusPadLayout pad;
    pad.name = "HelperBusPad" + std::to_string(h.which);
    pad.whichHelper = h.which;
    pad.position = World(h.pad);
    pad.busOffset = city::kZoneSizes.helperBusAt;
    pad.passengerStation = &station.transform();
    pad.targetStation = &drop.transform();
    pad.moneyUIUpdate = events.moneyUIUpdate;
    BuildHelperBusPad(scene, pad, &cityRoot.transform());
  }

  // District openers, with their barriers on the way in.
  for (const auto& o : city::kOpeners) {
    CityOpenerLayout opener;
    opener.name = "CityOpener" + std::to_string(o.district);
    opener.district = ColourOfNumber(o.district).city;
    opener.position = World(o.zone);
    opener.barriers = Barriers(o.barriers);
    opener.canvas = &canvas;
    opener.moneyUpdate = events.moneyUpdate;
    opener.cm = &overlay;
    BuildCityOpener(scene, opener);
  }

  // A tile and a fixed-price chunk: other ways into the closed districts.
  TileGroupLayout tiles;
  tiles.canvas = &canvas;
  tiles.panelPosition = city::kZoneSizes.padPanel;
  for (const auto& t : city::kTiles)
    tiles.tiles.push_back(
        {t.district, World(t.zone), city::kZoneSizes.pad, Barriers(t.barriers), roots[t.district - 1]});
  TileStatus& tileGroup = BuildTileGroup(scene, tiles);
  FixedChunkLayout chunk;
  chunk.whichChunk1 = city::kFixedChunk.districts[0];
  chunk.whichChunk2 = city::kFixedChunk.districts[1];
  chunk.zonePositions[0] = World(city::kFixedChunk.zones[0]);
  chunk.zonePositions[1] = World(city::kFixedChunk.zones[1]);
  chunk.zoneSize = city::kZoneSizes.pad;
  chunk.barriers = Barriers(city::kFixedChunk.barriers);
  chunk.unlocked[0] = roots[chunk.whichChunk1 - 1];
  chunk.unlocked[1] = roots[chunk.whichChunk2 - 1];
  chunk.canvas = &canvas;
  chunk.panelPosition = city::kZoneSizes.padPanel;
  TestChunk& fixedChunk = BuildFixedPriceChunk(scene, chunk);
  auto& watcher = scene.CreateGameObject("MapWatcher").AddComponent<MapWatcher>();
  watcher.tiles = &tileGroup;
  watcher.chunk = &fixedChunk;

  // The train crossing on the middle street, and billboards along the roads.
  TrainCrossingLayout crossing;
  crossing.crossing = World(city::kCrossing.at);
  crossing.trackYawDegrees = city::kCrossing.trackYawDegrees;
  BuildTrainCrossing(scene, crossing);
  for (std::size_t i = 0; i < city::kBillboards.size(); ++i) {
    const auto& b = city::kBillboards[i];
    BillboardLayout board;
    board.name = "Billboard" + std::to_string(i + 1);
    board.position = World(b.at, b.height);
    board.color = ColourOfNumber(b.district).display;
    BuildBillboard(scene, board);
  }

  // The districts' objects, shown while open.
  if (character) {
    std::vector<engine::Ref<engine::GameObject>>* lists[5] = {&character->cityOne, &character->cityTwo,
                                                              &character->cityThree, &character->cityFour,
                                                              &character->cityFive};
    for (int i = 0; i < 5; ++i) lists[i]->push_back(roots[i]);
  }

  // The camera following the bus (at an angle, or from the top), the sun and the sky.
  engine::GameObject* cameraObject = engine::Scene::Find("Main Camera");
  if (!cameraObject) cameraObject = &scene.CreateGameObject("Main Camera");
  auto& camera = cameraObject->AddComponent<engine::Camera>();
  camera.backgroundColor = city::kLook.background;
  auto& follow = cameraObject->AddComponent<CityCamera>();
  follow.view = GetCityView();
  follow.Configure(camera, city::kLook.cameraSize);
  follow.target = &bus.transform();
  kit::SunAndSky(scene, city::kLook.sunDirection, city::kLook.sky, city::kLook.horizon, city::kLook.grass);
}

}  // namespace game
