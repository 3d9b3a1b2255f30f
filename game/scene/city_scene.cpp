#include "game/scene/city_scene.h"

#include <cmath>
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
#include "game/kit/models.h"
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
#include "game/scene/shown_while_inactive.h"
#include "game/seats/seat_builders.h"
#include "game/seats/seat_status.h"
#include "game/stations/station_builders.h"
#include "game/vehicles/vehicle_builders.h"
#include "game/world/world_builders.h"

namespace game {

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Map coordinates (as seen on screen) to world positions: right is -x, up is -z.
Vector3 World(Vector2 m, float y = 0) { return {-m.x, y, -m.y}; }
// Averages the corners on the map and flips the axes afterwards. District 3's ground, mx -95..-35
// and my -40..40, has its map centre at (-65, 0), which becomes x = 65, z = 0 in the world.
Vector3 Centre(const city::Area& a, float y = 0) {
  return World({(a.mx0 + a.mx1) / 2, (a.my0 + a.my1) / 2}, y);
}
// Extents are not negated the way positions are, since flipping an axis keeps its lengths. The
// corners must run from low to high, or a size comes out negative.
Vector3 Size(const city::Area& a, float height) { return {a.mx1 - a.mx0, height, a.my1 - a.my0}; }

// A district's ground: its colour at brightness f over light paving (open) or the dark ground.
engine::Color Dim(engine::Color c, float f) {
  if (f >= city::kLook.openGround) return engine::Color::Lerp({0.8f, 0.79f, 0.74f, 1}, c, 0.4f);
  return {c.r * f + 0.2f * (1 - f), c.g * f + 0.2f * (1 - f), c.b * f + 0.22f * (1 - f), 1};
}

// The lookup result is dereferenced directly, so district must have a row in the colour table.
// Road strips with district 0 must not come through here.
const PassengerColour& ColourOfNumber(int district) { return *ColourOfDistrict(district); }

// Barriers are 3 high and centred at 1.5, so they stand on y = 0. The green opener's area, mx
// -40..-38 and my -5..5, becomes a wall 2 by 3 by 10, as wide as the road.
std::vector<BarrierLayout> Barriers(const std::vector<city::Area>& areas) {
  std::vector<BarrierLayout> out;
  for (auto& a : areas) out.push_back({Centre(a, 1.5f), Size(a, 3)});
  return out;
}

// The stretches of [from, to] along a road's length that no crossing road covers (in map
// units, along x for a road lying along x): where its kerbs and lane marks run.
std::vector<std::pair<float, float>> FreeStretches(const city::Area& a, bool alongX) {
  std::vector<std::pair<float, float>> free = {{alongX ? a.mx0 : a.my0, alongX ? a.mx1 : a.my1}};
  for (const auto& other : city::kRoads) {
    const city::Area& b = other.area;
    if (&b == &a) continue;
    const bool crosses = alongX ? (b.my0 <= a.my0 + 0.01f && b.my1 >= a.my1 - 0.01f)
                                : (b.mx0 <= a.mx0 + 0.01f && b.mx1 >= a.mx1 - 0.01f);
    if (!crosses) continue;
    const float c0 = alongX ? b.mx0 : b.my0, c1 = alongX ? b.mx1 : b.my1;
    std::vector<std::pair<float, float>> next;
    for (auto [f, t] : free) {
      if (c1 <= f || c0 >= t) {
        next.push_back({f, t});
        continue;
      }
      if (c0 > f) next.push_back({f, c0});
      if (c1 < t) next.push_back({c1, t});
    }
    free = next;
  }
  return free;
}

// One road strip: walkable, drawn as asphalt with kerbs along its sides and a dashed line down
// its middle (both broken where another road crosses), tagged "Road".
void BuildRoad(engine::Scene& scene, const city::Area& a, engine::Transform* parent) {
  auto& road = scene.CreateGameObject("Road", parent);
  road.SetTag("Road");
  road.transform().SetPosition(Centre(a, -0.05f));
  road.AddComponent<engine::NavMeshSurface>().size = Size(a, 0.1f);
  const bool alongX = (a.mx1 - a.mx0) >= (a.my1 - a.my0);
  const float midX = (a.mx0 + a.mx1) / 2, midY = (a.my0 + a.my1) / 2;
  const float width = alongX ? a.my1 - a.my0 : a.mx1 - a.mx0;
  kit::Parts parts;
  engine::RendererPart asphalt;
  asphalt.size = Size(a, 0.1f);
  asphalt.bodyColor = true;
  parts.push_back(asphalt);
  // A piece from map point (x0, y0) to (x1, y1) across w, as a part in the road's local frame.
  auto piece = [&](float from, float to, float across, float w, float height, engine::Color colour) {
    engine::RendererPart p;
    const Vector2 m0 = alongX ? Vector2{from, midY + across} : Vector2{midX + across, from};
    const Vector2 m1 = alongX ? Vector2{to, midY + across} : Vector2{midX + across, to};
    const Vector3 c = World({(m0.x + m1.x) / 2, (m0.y + m1.y) / 2}) - World({midX, midY});
    p.center = {c.x, 0.05f + height / 2, c.z};
    const float length = to - from;
    p.size = alongX ? Vector3{length, height, w} : Vector3{w, height, length};
    p.color = colour;
    parts.push_back(p);
  };
  for (auto [from, to] : FreeStretches(a, alongX)) {
    for (float side : {-1.0f, 1.0f})
      piece(from, to, side * (width / 2 - 0.25f), 0.5f, 0.12f, city::kLook.kerb);
    for (float d = from + 1.5f; d + 3 <= to - 1; d += 6) piece(d, d + 3, 0, 0.3f, 0.02f, city::kLook.marking);
  }
  engine::Renderer& look = kit::Model(road, Size(a, 0.1f), {}, city::kLook.road, std::move(parts));
  look.sortingOrder = -1;
  look.castShadows = false;
}

// Buildings and trees on a district's ground, on a grid, clear of the streets and of every place
// the bus stops at; what stands where follows from the position alone, so every run builds the
// same city. Dim copies stand in a closed district until it opens.
bool Clear(Vector2 at, float margin) {
  for (const auto& r : city::kRoads)
    if (at.x > r.area.mx0 - margin && at.x < r.area.mx1 + margin && at.y > r.area.my0 - margin &&
        at.y < r.area.my1 + margin)
      return false;
  // Nor on the railway (it runs across the map's y at the crossing).
  if (std::fabs(at.x - city::kCrossing.at.x) < margin + 1.5f) return false;
  return true;
}

void BuildBlocks(engine::Scene& scene, const city::District& d, engine::Transform& parent, float brightness) {
  static constexpr engine::Color kWalls[] = {{0.93f, 0.86f, 0.72f, 1},
                                             {0.8f, 0.55f, 0.45f, 1},
                                             {0.7f, 0.78f, 0.85f, 1},
                                             {0.95f, 0.95f, 0.9f, 1},
                                             {0.85f, 0.7f, 0.5f, 1}};
  const engine::Color districtColour = ColourOfNumber(d.number).display;
  for (float mx = d.ground.mx0 + 4; mx <= d.ground.mx1 - 4; mx += 7.5f)
    for (float my = d.ground.my0 + 4; my <= d.ground.my1 - 4; my += 7.5f) {
      if (!Clear({mx, my}, 4.2f)) continue;
      const unsigned hash =
          static_cast<unsigned>((mx + 200) * 73856093.0f) ^ static_cast<unsigned>((my + 200) * 19349663.0f);
      auto& object = kit::Object(scene, "Building", &parent, World({mx, my}));
      const auto tint = [&](engine::Color c) {
        return engine::Color{c.r * brightness + 0.2f * (1 - brightness),
                             c.g * brightness + 0.2f * (1 - brightness),
                             c.b * brightness + 0.22f * (1 - brightness), 1};
      };
      if (hash % 5 == 0) {
        kit::Model(object, {3, 5, 3}, {0, 2.5f, 0}, tint({1, 1, 1, 1}), kit::TreeParts(4.5f + (hash % 3)));
        if (brightness < 1)
          for (auto& p : object.GetComponent<engine::Renderer>()->parts) p.color = tint(p.color);
        continue;
      }
      const float h = 5 + static_cast<float>(hash % 4) * 3.2f;
      engine::Color wall = Color::Lerp(kWalls[(hash / 7) % 5], districtColour, 0.25f);
      auto& look =
          kit::Model(object, {6, h, 6}, {0, h / 2, 0}, tint(wall), kit::BuildingParts(6, 6, h, wall));
      if (brightness < 1)
        for (auto& p : look.parts) p.color = tint(p.color);
    }
}

engine::Joystick& BuildJoystick(engine::Scene& scene, engine::Transform& canvas) {
  auto& object = scene.CreateGameObject("Joystick", &canvas);
  auto& rect = engine::RectTransform::Of(object);
  // Both anchors are the same point, so the rect keeps its size instead of stretching with the
  // canvas.
  rect.SetAnchors(city::kJoystick.anchor, city::kJoystick.anchor);
  kit::Arrange(object, city::kJoystick.position, city::kJoystick.size);
  // An almost invisible touch area; the front-end draws the stick.
  kit::AddImage(object, {1, 1, 1, 0.01f});
  auto& joystick = object.AddComponent<engine::Joystick>();
  joystick.deadZone = city::kJoystick.deadZone;
  return joystick;
}

// Pads differ only in name, place and event. The event may be null, as it is for the garage pad.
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
              engine::RendererShape::Box, -2)
        .castShadows = false;
    BuildBlocks(scene, d, root.transform(), 1);
    if (d.number >= 3) {
      auto& closed =
          kit::Object(scene, "District" + std::to_string(d.number) + "Closed", &cityRoot.transform());
      closed.transform().SetPosition(Centre(d.ground, -0.35f));
      kit::Look(closed, Size(d.ground, 0.2f), Dim(colour, city::kLook.closedGround), {},
                engine::RendererShape::Box, -3)
          .castShadows = false;
      // Its streets' worth of houses, dimmed, until the district opens.
      auto& dimmed = kit::Object(scene, "ClosedBlocks", &cityRoot.transform());
      BuildBlocks(scene, d, dimmed.transform(), city::kLook.closedGround * 2.5f);
      dimmed.AddComponent<ShownWhileInactive>().watched = &root;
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
    zone.color = ColourOfNumber(z.district).display;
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
