#include "game/stations/station_builders.h"

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/graphics/color.h"
#include "engine/graphics/off_screen_target.h"
#include "engine/graphics/renderer.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/ui/text.h"
#include "game/stations/passenger.h"
#include "game/stations/station_status.h"

namespace {

engine::Color ColourOf(PassengerType type) {
  switch (type) {
    case PassengerType::RedPassenger:
      return {0.9f, 0.15f, 0.15f, 1};
    case PassengerType::BluePassenger:
      return {0.15f, 0.35f, 0.95f, 1};
    case PassengerType::GreenPassenger:
      return {0.2f, 0.8f, 0.25f, 1};
    case PassengerType::PinkPassenger:
      return {1.0f, 0.45f, 0.75f, 1};
    case PassengerType::OrangePassenger:
      return {1.0f, 0.55f, 0.1f, 1};
  }
  return engine::Color::white();
}

engine::GameObject& Make(engine::Scene& scene, const std::string& name, engine::Transform* parent,
                         engine::Vector3 position) {
  engine::GameObject& object = scene.CreateGameObject(name, parent);
  if (parent)
    object.transform().SetLocalPosition(position);
  else
    object.transform().SetPosition(position);
  return object;
}

void AddTriggerBox(engine::GameObject& object, engine::Vector3 size) {
  auto& box = object.AddComponent<engine::BoxCollider>();
  box.SetSize(size);
  box.SetIsTrigger(true);
}

}  // namespace

engine::Prefab PassengerPrefab(PassengerType type) {
  return engine::Prefab{PassengerTag(type), [type](engine::GameObject& root) {
                          auto& body = root.AddComponent<engine::Rigidbody>();
                          body.SetIsKinematic(true);
                          body.SetUseGravity(false);
                          auto& collider = root.AddComponent<engine::SphereCollider>();
                          collider.SetRadius(0.4f);
                          collider.SetCenter({0, 0.8f, 0});  // clear of the ground the passenger stands on
                          collider.SetEnabled(false);
                          auto& shape = root.AddComponent<engine::Renderer>();
                          shape.shape = engine::RendererShape::Cylinder;
                          shape.size = {0.6f, 1.6f, 0.6f};
                          shape.center = {0, 0.8f, 0};
                          shape.color = ColourOf(type);
                          auto& passenger = root.AddComponent<Passenger>();
                          passenger.passengerType = type;
                          passenger.myTag = PassengerTag(type);
                        }};
}

std::array<engine::Prefab, 5> PassengerPrefabs() {
  return {PassengerPrefab(PassengerType::RedPassenger), PassengerPrefab(PassengerType::BluePassenger),
          PassengerPrefab(PassengerType::GreenPassenger), PassengerPrefab(PassengerType::PinkPassenger),
          PassengerPrefab(PassengerType::OrangePassenger)};
}

engine::GameObject& BuildStation(engine::Scene& scene, const StationSpec& spec, engine::Transform* parent) {
  engine::GameObject& root = Make(scene, spec.name, parent, spec.position);
  root.SetTag(spec.tag.empty() ? CityTag(spec.city) : spec.tag);
  AddTriggerBox(root, spec.zoneSize);
  auto& marker = root.AddComponent<engine::OffScreenTarget>();
  marker.offset = {0, 2, 0};
  auto& ground = root.AddComponent<engine::Renderer>();
  ground.shape = engine::RendererShape::Box;
  ground.size = {spec.zoneSize.x, 0.05f, spec.zoneSize.z};
  ground.color = {1, 1, 1, 0.35f};

  engine::GameObject& container = Make(scene, "Passengers", &root.transform(), {});
  std::vector<engine::Ref<engine::Transform>> points;
  for (std::size_t i = 0; i < spec.spawnPoints.size(); ++i)
    points.emplace_back(
        &Make(scene, "SpawnPoint" + std::to_string(i), &root.transform(), spec.spawnPoints[i]).transform());
  engine::GameObject& info = Make(scene, "InfoText", &root.transform(), {0, 3, 0});
  auto& label = info.AddComponent<engine::Text>();
  label.alignment = engine::TextAnchor::MiddleCenter;

  // The queue starts from the passengers found in the container at the first update.
  engine::Vector3 first = spec.spawnPoints.empty() ? engine::Vector3{} : spec.spawnPoints.front();
  for (std::size_t i = 0; i < spec.waiting.size(); ++i) {
    engine::GameObject& p = engine::Instantiate(PassengerPrefab(spec.waiting[i]), &container.transform());
    p.transform().SetLocalPosition(first + engine::Vector3{-0.8f * static_cast<float>(i), 0, 0});
    p.transform().SetLocalRotation(engine::Quaternion::Euler(0, 270, 0));
  }

  auto& station = root.AddComponent<StationStatus>();
  station.myCity = spec.city;
  station.maxPassanger = spec.maxPassanger;
  station.passengerContainer = &container.transform();
  station.passengerPrefabs = PassengerPrefabs();
  station.spawnPoints = points;
  station.infoText = &label;
  return root;
}

engine::GameObject& BuildDistrictZone(engine::Scene& scene, const ZoneSpec& spec, engine::Transform* parent) {
  engine::GameObject& root = Make(scene, spec.name, parent, spec.position);
  root.SetTag(spec.tag);
  AddTriggerBox(root, spec.size);
  auto& marker = root.AddComponent<engine::OffScreenTarget>();
  marker.offset = {0, 2, 0};
  marker.SetEnabled(false);
  auto& ground = root.AddComponent<engine::Renderer>();
  ground.shape = engine::RendererShape::Box;
  ground.size = {spec.size.x, 0.05f, spec.size.z};
  ground.color = {1, 1, 1, 0.25f};
  return root;
}
