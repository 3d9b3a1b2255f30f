/*
 * Assembles the scene objects that the station and passenger logic runs on: passenger templates,
 * stations with their starting queue, and delivery zones. A station's children are made first and
 * then wired into its StationStatus, which turns the container's children into its queue when it
 * starts. The same passenger templates serve the starting row and the later refills, so both kinds
 * of passenger behave alike. Tags chosen here also steer the game, since passenger selection looks
 * districts up by tag.
 */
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
#include "game/kit/builder_kit.h"
#include "game/kit/models.h"
#include "game/stations/passenger.h"
#include "game/stations/station_status.h"

namespace kit = game::kit;

// The lambda captures the colour by value, so the template can be instantiated at any later time.
// A value outside the enumeration gives an empty tag and a white figure.
engine::Prefab PassengerPrefab(PassengerType type) {
  return engine::Prefab{PassengerTag(type), [type](engine::GameObject& root) {
                          auto& body = root.AddComponent<engine::Rigidbody>();
                          // Passenger::Start turns off gravity and the collider but leaves this
                          // flag alone, so it must be set here; Walk() clears it when the follow
                          // begins.
                          body.SetIsKinematic(true);
                          body.SetUseGravity(false);
                          auto& collider = root.AddComponent<engine::SphereCollider>();
                          collider.SetRadius(0.4f);
                          collider.SetCenter({0, 0.8f, 0});  // clear of the ground the passenger stands on
                          // Passenger::Board doesn't check whether a hand-over took place, so with
                          // an active collider a bus touching the queue would take passengers
                          // straight out of it.
                          collider.SetEnabled(false);
                          const PassengerColour* colour = ColourOf(type);
                          kit::Model(root, {0.6f, 1.6f, 0.6f}, {0, 0.8f, 0},
                                     colour ? colour->display : engine::Color::white(),
                                     kit::FigureParts(1.6f));
                          auto& passenger = root.AddComponent<Passenger>();
                          passenger.passengerType = type;
                          passenger.myTag = PassengerTag(type);
                        }};
}

// StationStatus indexes this array by PassengerType, so pink (3) must come before orange (4),
// although the districts count them the other way round.
std::array<engine::Prefab, 5> PassengerPrefabs() {
  return {PassengerPrefab(PassengerType::RedPassenger), PassengerPrefab(PassengerType::BluePassenger),
          PassengerPrefab(PassengerType::GreenPassenger), PassengerPrefab(PassengerType::PinkPassenger),
          PassengerPrefab(PassengerType::OrangePassenger)};
}

engine::GameObject& BuildStation(engine::Scene& scene, const StationLayout& layout,
                                 engine::Transform* parent) {
  engine::GameObject& root = kit::Object(scene, layout.name, parent, layout.position);
  // An active object with a district's tag lets other stations spawn that colour: a GreenCity
  // station opens green, while a helper stop tagged "Station" opens nothing.
  root.SetTag(layout.tag.empty() ? CityTag(layout.city) : layout.tag);
  kit::TriggerBox(root, layout.zoneSize);
  auto& marker = root.AddComponent<engine::OffScreenTarget>();
  marker.offset = {0, 2, 0};
  // The player's stops are shelters in their district's colour; a helper bus's pick-up is its
  // own kind of stop (striped floor, a round bus sign), so the player never mistakes one for it.
  const bool helperStop = layout.tag == "Station";
  const PassengerColour* district = ColourOf(layout.city);
  const engine::Color accent = district ? district->display : engine::Color::white();
  // Its edge arrow says which stop it is by colour.
  marker.color = helperStop ? kHelperStopColour : accent;
  engine::Renderer& look = kit::Model(root, {layout.zoneSize.x, 0.05f, layout.zoneSize.z}, {}, accent,
                                      helperStop ? kit::HelperStopParts(layout.zoneSize, kHelperStopColour)
                                                 : kit::ShelterParts(layout.zoneSize, accent));
  look.castShadows = false;

  // Every child of this container is queued as a passenger, so the spawn points and the label hang
  // from the root instead.
  engine::GameObject& container = kit::Object(scene, "Passengers", &root.transform(), {});
  std::vector<engine::Ref<engine::Transform>> points;
  for (std::size_t i = 0; i < layout.spawnPoints.size(); ++i)
    points.emplace_back(
        &kit::Object(scene, "SpawnPoint" + std::to_string(i), &root.transform(), layout.spawnPoints[i])
             .transform());
  engine::GameObject& info = kit::Object(scene, "InfoText", &root.transform(), {0, 3, 0});
  auto& label = info.AddComponent<engine::Text>();
  label.alignment = engine::TextAnchor::MiddleCenter;

  // The queue starts from the passengers found in the container at the first update.
  engine::Vector3 first = layout.spawnPoints.empty() ? engine::Vector3{} : layout.spawnPoints.front();
  // Child order becomes queue order, so waiting[0] is handed over first. From a first point at x =
  // 2 the row stands at 2, 1.2, 0.4 and so on.
  for (std::size_t i = 0; i < layout.waiting.size(); ++i) {
    engine::GameObject& p = engine::Instantiate(PassengerPrefab(layout.waiting[i]), &container.transform());
    p.transform().SetLocalPosition(first + engine::Vector3{-0.8f * static_cast<float>(i), 0, 0});
    p.transform().SetLocalRotation(engine::Quaternion::Euler(0, 270, 0));
  }

  auto& station = root.AddComponent<StationStatus>();
  station.myCity = layout.city;
  // A longer starting row is allowed: with 9 waiting and a maximum of 7, LateUpdate drops one in
  // each of two frames.
  station.maxPassanger = layout.maxPassanger;
  station.passengerContainer = &container.transform();
  station.passengerPrefabs = PassengerPrefabs();
  station.spawnPoints = points;
  station.infoText = &label;
  return root;
}

engine::GameObject& BuildDistrictZone(engine::Scene& scene, const ZoneLayout& layout,
                                      engine::Transform* parent) {
  engine::GameObject& root = kit::Object(scene, layout.name, parent, layout.position);
  // The tag is used as given; unlike a station, a zone has no district to fall back on when it is
  // empty.
  root.SetTag(layout.tag);
  kit::TriggerBox(root, layout.size);
  auto& marker = root.AddComponent<engine::OffScreenTarget>();
  marker.offset = {0, 2, 0};
  // No StationStatus switches this marker each frame, so it stays off until other code enables it.
  marker.SetEnabled(false);
  const engine::Color c = layout.color;
  marker.color = c;
  // A little smaller than its trigger and a little higher than a stop's floor, so that a helper
  // bus's stop on the same spot shows round its edge.
  kit::Parts tile = kit::FloorTileParts(layout.size * 0.8f, c, {1, 1, 1, 1});
  for (auto& part : tile) part.center.y += 0.05f;
  engine::Renderer& look = kit::Model(root, {layout.size.x, 0.05f, layout.size.z}, {}, c, std::move(tile));
  look.castShadows = false;
  return root;
}
