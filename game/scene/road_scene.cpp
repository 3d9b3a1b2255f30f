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
#include "engine/input/joystick.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/vehicles/car_system.h"
#include "game/vehicles/car_tag.h"
#include "game/vehicles/counter_rotation_force.h"
#include "game/world/exit_action.h"
#include "game/world/world_builders.h"
#include "toolkit/car/vantor_car_cam.h"
#include "toolkit/car/vantor_esp.h"
#include "toolkit/road/road_chunk_data.h"
#include "toolkit/road/road_generator.h"

namespace game {

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// --- The layout table ---

struct RoadLayout {
  float chunkLength = 30;   // metres along z
  float roadWidth = 8;      // metres of asphalt
  float groundWidth = 80;   // metres of grass the road runs through
  float exitDepth = 1;      // metres of the exit zone, at the far end of each chunk
  float exitHeight = 4;
  int chunksAtStart = 10;
  Vector3 carStart{0, 0.75f, 0};
  Vector3 cameraOffset{0, 4.5f, -10};  // behind and above the car, in its own axes
  float cameraTranslateSpeed = 8;
  float cameraRotationSpeed = 6;
  Color asphalt{0.25f, 0.25f, 0.27f, 1};
  Color grass{0.35f, 0.6f, 0.3f, 1};
  Color marking{0.95f, 0.95f, 0.9f, 1};
};
constexpr RoadLayout kLayout{};

// The car's tuning (scene data of the wheel car).
struct CarTuning {
  float mass = 1200;              // kilograms
  Vector3 bodySize{1.8f, 0.8f, 4.0f};
  float wheelRadius = 0.35f;
  float suspensionDistance = 0.3f;
  float wheelX = 0.85f, wheelY = -0.2f, wheelZ = 1.35f;  // wheel centres from the body's centre
  float probeRadius = 0.45f;      // ground probes, centred below each wheel centre
  float probeDrop = 0.3f;
  float motorPower = 1500;
  float breakForce = 3000;
  float maxSteeringAngle = 30;
  float maxSpeed = 16;            // metres per second
  float oneWheelCounterForcePower = 4000;
};
constexpr CarTuning kCar{};

// --- Road chunks ---

// Kinds of props a straight chunk may carry; each is one template of the straight chunk type.
enum class Props { None, Billboards, Trees };

void AddBox(engine::GameObject& parent, const std::string& name, Vector3 centre, Vector3 size, Color color) {
  auto& obj = parent.scene().CreateGameObject(name, &parent.transform());
  obj.transform().SetLocalPosition(centre);
  auto& r = obj.AddComponent<engine::Renderer>();
  r.size = size;
  r.color = color;
}

// One straight chunk around its root: the road runs along z from -length/2 to +length/2.
void BuildStraightChunk(engine::GameObject& root, Props props) {
  const RoadLayout& L = kLayout;
  engine::Scene& scene = root.scene();

  // The grass is solid too, so a car that leaves the asphalt drives on (its ground probes then
  // report the wheels off the road) instead of falling out of the world. Not tagged "Road".
  auto& grass = scene.CreateGameObject("Grass", &root.transform());
  grass.transform().SetLocalPosition({0, -0.55f, 0});
  grass.AddComponent<engine::BoxCollider>().SetSize({L.groundWidth, 1, L.chunkLength});
  auto& turf = grass.AddComponent<engine::Renderer>();
  turf.size = {L.groundWidth, 1, L.chunkLength};
  turf.color = L.grass;

  // The asphalt is what the wheels stand on and what their ground probes look for.
  auto& road = scene.CreateGameObject("Road", &root.transform());
  road.SetTag("Road");
  road.transform().SetLocalPosition({0, -0.5f, 0});
  road.AddComponent<engine::BoxCollider>().SetSize({L.roadWidth, 1, L.chunkLength});
  auto& asphalt = road.AddComponent<engine::Renderer>();
  asphalt.size = {L.roadWidth, 1, L.chunkLength};
  asphalt.color = L.asphalt;
  AddBox(root, "Marking", {0, 0.01f, 0}, {0.2f, 0.02f, L.chunkLength * 0.5f}, L.marking);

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
      BillboardSpec left;
      left.name = "BillboardLeft";
      left.position = {-side, 4, -5};
      left.poleHeight = 4;
      BuildBillboard(scene, left, &root.transform());
      BillboardSpec right = left;
      right.name = "BillboardRight";
      right.position = {side, 4, 8};
      right.color = {0.4f, 0.7f, 0.95f, 1};
      BuildBillboard(scene, right, &root.transform());
      break;
    }
    case Props::Trees:
      for (int i = 0; i < 3; ++i) {
        const float z = -L.chunkLength * 0.5f + 5 + i * 10;
        AddBox(root, "TreeLeft", {-side, 1.5f, z}, {1.5f, 3, 1.5f}, {0.15f, 0.45f, 0.2f, 1});
        AddBox(root, "TreeRight", {side + 2, 1.5f, z + 5}, {1.5f, 3, 1.5f}, {0.15f, 0.45f, 0.2f, 1});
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
  type->roadChunks = {StraightChunk("RoadPlain", Props::None), StraightChunk("RoadBillboards", Props::Billboards),
                      StraightChunk("RoadTrees", Props::Trees)};
  return type;
}

// --- The car ---

struct WheelPlace {
  const char* name;
  Wheel wheel;
  float x, z;
};

// The wheel car: a body with a CarTag, four wheel colliders each with a ground probe, and the
// visible wheels the car keeps on the colliders' poses.
engine::GameObject& BuildCar(engine::Scene& scene, engine::Joystick& joystick) {
  const CarTuning& T = kCar;
  auto& car = scene.CreateGameObject("Car");
  car.SetTag("Player");
  car.transform().SetPosition(kLayout.carStart);
  auto& body = car.AddComponent<engine::Rigidbody>();
  body.SetMass(T.mass);
  car.AddComponent<engine::BoxCollider>().SetSize(T.bodySize);
  car.AddComponent<CarTag>();
  auto& shell = car.AddComponent<engine::Renderer>();
  shell.size = T.bodySize;
  shell.color = {0.85f, 0.2f, 0.15f, 1};
  auto& sound = car.AddComponent<engine::AudioSource>();

  auto& system = car.AddComponent<CarSystem>();
  system.espType = ESPSelection::MediumHandling;
  system.espConfiguration = std::make_shared<Vantor::Vantor_ESP>();
  system.motorPower = T.motorPower;
  system.breakForce = T.breakForce;
  system.maxSteeringAngle = T.maxSteeringAngle;
  system.maxSpeed = T.maxSpeed;
  system.oneWheelCounterForcePower = T.oneWheelCounterForcePower;
  system.rotCounterForce = true;
  system.engineSound = &sound;
  system.joyStick = &joystick;

  const WheelPlace places[] = {{"FR", Wheel::FrontRight, T.wheelX, T.wheelZ},
                               {"FL", Wheel::FrontLeft, -T.wheelX, T.wheelZ},
                               {"RR", Wheel::RearRight, T.wheelX, -T.wheelZ},
                               {"RL", Wheel::RearLeft, -T.wheelX, -T.wheelZ}};
  for (const WheelPlace& p : places) {
    auto& wheelObject = scene.CreateGameObject(std::string(p.name) + "WheelCollider", &car.transform());
    wheelObject.transform().SetLocalPosition({p.x, T.wheelY, p.z});
    auto& wheel = wheelObject.AddComponent<engine::WheelCollider>();
    wheel.SetRadius(T.wheelRadius);
    wheel.SetSuspensionDistance(T.suspensionDistance);

    auto& probe = scene.CreateGameObject(std::string(p.name) + "Probe", &wheelObject.transform());
    probe.transform().SetLocalPosition({0, -T.probeDrop, 0});
    auto& sphere = probe.AddComponent<engine::SphereCollider>();
    sphere.SetIsTrigger(true);
    sphere.SetRadius(T.probeRadius);
    probe.AddComponent<CounterRotationForce>().whichWheel = p.wheel;

    // The visible wheel is a child of the body; the car puts it on the collider's pose. Its
    // cylinder lies on its side in a child so that the pose's axes stay the wheel's own.
    auto& model = scene.CreateGameObject(std::string(p.name) + "Wheel", &car.transform());
    auto& tyre = scene.CreateGameObject("Tyre", &model.transform());
    tyre.transform().SetLocalEulerAngles({0, 0, 90});
    auto& r = tyre.AddComponent<engine::Renderer>();
    r.shape = engine::RendererShape::Cylinder;
    r.size = {T.wheelRadius * 2, 0.3f, T.wheelRadius * 2};
    r.color = Color::black();

    switch (p.wheel) {
      case Wheel::FrontRight:
        system.FRWheelCollider = &wheel;
        system.FRWheelTransform = &model.transform();
        break;
      case Wheel::FrontLeft:
        system.FLWheelCollider = &wheel;
        system.FLWheelTransform = &model.transform();
        break;
      case Wheel::RearRight:
        system.RRWheelCollider = &wheel;
        system.RRWheelTransform = &model.transform();
        break;
      case Wheel::RearLeft:
        system.RLWheelCollider = &wheel;
        system.RLWheelTransform = &model.transform();
        break;
    }
  }
  return car;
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
  auto& follow = cam.AddComponent<Vantor::Vantor_CarCam>();
  follow.target = &car.transform();
  follow.offSet = kLayout.cameraOffset;
  follow.translateSpeed = kLayout.cameraTranslateSpeed;
  follow.rotationSpeed = kLayout.cameraRotationSpeed;
  // Looks along target - camera, i.e. at the car.
  follow.isUICam = true;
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
}

}  // namespace game
