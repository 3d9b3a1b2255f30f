#include "game/scene/road_scene.h"

// Sections: the layout table; road chunks (ground, "Road" collider, exit zone, props); the car;
// camera and interface; the scene.

#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/renderer.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "game/kit/builder_kit.h"
#include "game/kit/models.h"
#include "game/scene/road_keeper.h"
#include "game/vehicles/car_system.h"
#include "game/vehicles/vehicle_builders.h"
#include "game/world/exit_action.h"
#include "game/world/world_builders.h"
#include "toolkit/car/vantor_car_builders.h"
#include "toolkit/road/road_chunk_data.h"
#include "toolkit/road/road_generator.h"

namespace game {

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// --- The layout table ---

struct RoadLayout {
  float chunkLength = 30;  // metres along z
  float roadWidth = 8;     // metres of asphalt
  float groundWidth = 80;  // metres of grass the road runs through
  float exitDepth = 1;     // metres of the exit zone, at the far end of each chunk
  float exitHeight = 4;
  int chunksAtStart = 10;
  Vector3 cameraOffset{0, 4.5f, -10};  // behind and above the car, in its own axes
  float cameraTranslateSpeed = 8;
  float cameraRotationSpeed = 6;
  Color asphalt{0.25f, 0.25f, 0.27f, 1};
  Color grass{0.35f, 0.6f, 0.3f, 1};
  Color marking{0.95f, 0.95f, 0.9f, 1};
};
constexpr RoadLayout kLayout{};

// The wheel car's tuning (scene data): the builder's car, a little slower and stiffer.
WheelCarParams CarParams(engine::Joystick& joystick) {
  WheelCarParams params;
  params.name = "Car";
  params.position = {0, 1.0f, 0};
  params.espType = ESPSelection::MediumHandling;
  params.maxSpeed = 16;  // metres per second
  params.joystick = &joystick;
  return params;
}

// --- Road chunks ---

// Kinds of props a straight chunk may carry; each is one template of the straight chunk type.
enum class Props { None, Billboards, Trees };

// One straight chunk around its root: the road runs along z from -length/2 to +length/2.
void BuildStraightChunk(engine::GameObject& root, Props props) {
  const RoadLayout& L = kLayout;
  engine::Scene& scene = root.scene();

  // The grass is solid too, so a car that leaves the asphalt drives on (its ground probes then
  // report the wheels off the road) instead of falling out of the world. Not tagged "Road".
  auto& grass = scene.CreateGameObject("Grass", &root.transform());
  grass.transform().SetLocalPosition({0, -0.55f, 0});
  grass.AddComponent<engine::BoxCollider>().SetSize({L.groundWidth, 1, L.chunkLength});
  kit::Look(grass, {L.groundWidth, 1, L.chunkLength}, L.grass);

  // The asphalt is what the wheels stand on and what their ground probes look for.
  auto& road = scene.CreateGameObject("Road", &root.transform());
  road.SetTag("Road");
  road.transform().SetLocalPosition({0, -0.5f, 0});
  road.AddComponent<engine::BoxCollider>().SetSize({L.roadWidth, 1, L.chunkLength});
  kit::Look(road, {L.roadWidth, 1, L.chunkLength}, L.asphalt);
  kit::Look(kit::Object(scene, "Marking", &root.transform(), {0, 0.01f, 0}),
            {0.2f, 0.02f, L.chunkLength * 0.5f}, L.marking);

  // Low walls along the grass's outer edges: a car that strays that far stops there instead of
  // driving off the world.
  for (float side : {-1.0f, 1.0f}) {
    auto& wall = kit::Object(scene, "Edge", &root.transform(), {side * (L.groundWidth / 2 + 0.5f), 0.5f, 0});
    wall.AddComponent<engine::BoxCollider>().SetSize({1, 3, L.chunkLength});
    kit::Look(wall, {1, 1, L.chunkLength}, {0.55f, 0.5f, 0.45f, 1}).castShadows = false;
  }

  auto& exit = scene.CreateGameObject("Exit", &root.transform());
  exit.transform().SetLocalPosition({0, L.exitHeight * 0.5f, L.chunkLength * 0.5f - L.exitDepth * 0.5f});
  auto& zone = exit.AddComponent<engine::BoxCollider>();
  zone.SetIsTrigger(true);
  // Across the whole chunk: a car that has strayed onto the grass still leaves the chunk.
  zone.SetSize({L.groundWidth, L.exitHeight, L.exitDepth});
  exit.AddComponent<Vantor::ExitAction>();

  const float side = L.roadWidth * 0.5f + 4;
  switch (props) {
    case Props::None:
      break;
    case Props::Billboards: {
      BillboardLayout left;
      left.name = "BillboardLeft";
      left.position = {-side, 4, -5};
      left.poleHeight = 4;
      BuildBillboard(scene, left, &root.transform());
      BillboardLayout right = left;
      right.name = "BillboardRight";
      right.position = {side, 4, 8};
      right.color = {0.4f, 0.7f, 0.95f, 1};
      BuildBillboard(scene, right, &root.transform());
      break;
    }
    case Props::Trees:
      for (int i = 0; i < 3; ++i) {
        const float z = -L.chunkLength * 0.5f + 5 + i * 10;
        kit::Model(kit::Object(scene, "TreeLeft", &root.transform(), {-side, 0, z}), {3, 5, 3}, {0, 2.5f, 0},
                   {0.15f, 0.45f, 0.2f, 1}, kit::TreeParts(5));
        kit::Model(kit::Object(scene, "TreeRight", &root.transform(), {side + 2, 0, z + 5}), {3, 5, 3},
                   {0, 2.5f, 0}, {0.15f, 0.45f, 0.2f, 1}, kit::TreeParts(5.5f));
      }
      break;
  }
}

engine::Prefab StraightChunk(const std::string& name, Props props) {
  return engine::Prefab{name, [props](engine::GameObject& root) { BuildStraightChunk(root, props); }};
}

std::shared_ptr<Vantor::RoadChunkData> StraightChunkType() {
  auto type = std::make_shared<Vantor::RoadChunkData>();
  type->roadChunkSize = {kLayout.roadWidth, kLayout.chunkLength};
  type->entryRoadDir = Vantor::RoadChunkData::Direction::South;
  type->exitRoadDir = Vantor::RoadChunkData::Direction::North;
  type->roadChunks = {StraightChunk("RoadPlain", Props::None),
                      StraightChunk("RoadBillboards", Props::Billboards),
                      StraightChunk("RoadTrees", Props::Trees)};
  return type;
}

// --- The car ---

// The wheel car (tagged "Player" here: the one vehicle of the scene) at the start of the road.
engine::GameObject& BuildCar(engine::Scene& scene, engine::Joystick& joystick) {
  CarSystem& car = BuildWheelCar(scene, CarParams(joystick));
  car.gameObject().SetTag("Player");
  car.gameObject().AddComponent<RoadKeeper>();
  return car.gameObject();
}

// --- Camera and interface ---

engine::Joystick& BuildInterface(engine::Scene& scene) {
  auto& canvasObject = scene.CreateGameObject("RoadCanvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.referenceResolution = {1080, 1920};
  canvas.matchWidthOrHeight = 0.5f;

  auto& stickObject = scene.CreateGameObject("Joystick", &canvasObject.transform());
  auto& rect = engine::RectTransform::Of(stickObject);
  rect.SetAnchors({0, 0}, {0, 0});
  rect.SetSizeDelta({360, 360});
  rect.SetAnchoredPosition({260, 260});
  stickObject.AddComponent<engine::Image>().color = {1, 1, 1, 0.25f};
  auto& joystick = stickObject.AddComponent<engine::Joystick>();

  BuildDragDropCorner(canvas);
  return joystick;
}

void BuildCamera(engine::Scene& scene, engine::GameObject& car) {
  auto& cam = scene.CreateGameObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition(car.transform().TransformPoint(kLayout.cameraOffset));
  cam.transform().LookAt(car.transform().position());
  cam.AddComponent<engine::Camera>();
  cam.AddComponent<engine::AudioListener>();
  // Faces the car (isUICam) as it trails it.
  Vantor::AddCarCam(cam, car.transform(), kLayout.cameraOffset, kLayout.cameraTranslateSpeed,
                    kLayout.cameraRotationSpeed, /*isUICam=*/true);
}

}  // namespace

// --- The scene ---

void BuildRoadScene(engine::Scene& scene) {
  std::shared_ptr<Vantor::RoadChunkData> straight = StraightChunkType();

  // The chunk the road starts with, already in place at the generator's cursor start.
  auto& first = scene.CreateGameObject("FirstRoadChunk");
  BuildStraightChunk(first, Props::None);

  auto& generatorObject = scene.CreateGameObject("RoadGenerator");
  auto& generator = generatorObject.AddComponent<Vantor::RoadGenerator>();
  generator.roadsData = {straight};
  generator.firstRoadChunk = straight;
  generator.roadChunkSpawnAmount = kLayout.chunksAtStart;

  engine::Joystick& joystick = BuildInterface(scene);
  engine::GameObject& car = BuildCar(scene, joystick);
  BuildCamera(scene, car);
  // The sun and a ground to the horizon beyond the chunks' grass.
  kit::SunAndSky(scene, {0.35f, -1, 0.5f}, {0.35f, 0.58f, 0.9f, 1}, {0.8f, 0.88f, 0.95f, 1},
                 kLayout.grass * 0.9f);
}

}  // namespace game
