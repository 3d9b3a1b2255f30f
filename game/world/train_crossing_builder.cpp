#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/graphics/renderer.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "game/kit/models.h"
#include "game/world/train.h"
#include "game/world/train_trigger.h"
#include "game/world/world_builders.h"

namespace game {

namespace kit = game::kit;

TrainCrossing BuildTrainCrossing(engine::Scene& scene, const TrainCrossingLayout& layout) {
  TrainCrossing out;
  auto& root = scene.CreateGameObject(layout.name);
  root.transform().SetPosition(layout.crossing);
  root.transform().SetRotation(engine::Quaternion::Euler(0, layout.trackYawDegrees, 0));
  out.root = &root;

  // The zone covers the road where the track crosses it; whatever stands there holds the train.
  auto& track = scene.CreateGameObject("TrainTrack", &root.transform());
  track.transform().SetLocalPosition({0, layout.zoneSize.y * 0.5f, 0});
  auto& zoneBox = track.AddComponent<engine::BoxCollider>();
  zoneBox.SetIsTrigger(true);
  zoneBox.SetSize(layout.zoneSize);
  out.zone = &track.AddComponent<Vantor::TrainTrigger>();

  auto& rails = scene.CreateGameObject("Rails", &root.transform());
  auto& railsRenderer = rails.AddComponent<engine::Renderer>();
  railsRenderer.size = {layout.halfLength * 2 + layout.trainSize.x, 0.1f, layout.trainSize.z * 0.8f};
  railsRenderer.center = {0, 0.05f, 0};
  railsRenderer.color = {0.35f, 0.25f, 0.2f, 1};
  railsRenderer.castShadows = false;
  // A gravel bed with sleepers across it and two steel rails along it.
  {
    const engine::Vector3 bed = railsRenderer.size;
    auto part = [&](engine::Vector3 c, engine::Vector3 s, engine::Color colour) {
      engine::RendererPart p;
      p.center = c;
      p.size = s;
      p.color = colour;
      railsRenderer.parts.push_back(p);
    };
    part({0, 0.05f, 0}, bed, {0.45f, 0.42f, 0.4f, 1});
    for (float x = -bed.x / 2 + 0.6f; x < bed.x / 2; x += 1.6f)
      part({x, 0.13f, 0}, {0.5f, 0.08f, bed.z * 0.85f}, {0.4f, 0.28f, 0.2f, 1});
    for (float z : {-0.72f, 0.72f}) part({0, 0.22f, z}, {bed.x, 0.12f, 0.14f}, {0.7f, 0.72f, 0.75f, 1});
  }

  // The train has no collider: it is scenery, and the zone keeps the crossing clear of it.
  auto& trainObject = scene.CreateGameObject("Train", &root.transform());
  const float y = layout.trainSize.y * 0.5f;
  const engine::Vector3 restNear{-layout.halfLength, y, 0};
  const engine::Vector3 restFar{layout.halfLength, y, 0};
  trainObject.transform().SetLocalPosition(restNear);
  // A locomotive and its carriages along the track (the object's x), the whole train's box as big
  // as the layout's.
  const int carriages = 3;
  const float carLength = layout.trainSize.x / carriages;
  kit::Parts parts;
  for (int i = 0; i < carriages; ++i) {
    const bool locomotive = i == carriages - 1;
    kit::Parts carriage = kit::CarriageParts(
        carLength - 0.6f,
        locomotive ? engine::Color{0.8f, 0.15f, 0.12f, 1} : engine::Color{0.85f, 0.82f, 0.75f, 1},
        locomotive);
    const float x = -layout.trainSize.x / 2 + carLength * (static_cast<float>(i) + 0.5f);
    for (auto& part : carriage) {
      // Each carriage is drawn along z: turn it onto the track and stand it on the rails.
      part.center = {part.center.z + x, part.center.y - y, part.center.x};
      part.size = {part.size.z, part.size.y, part.size.x};
    }
    parts = kit::Join(std::move(parts), carriage);
  }
  kit::Model(trainObject, layout.trainSize, {}, {0.75f, 0.1f, 0.1f, 1}, std::move(parts));

  // One pass from the near rest point, over the crossing, to the far one; the train holds there
  // (out of the way) until the next pass starts it from the near side again.
  engine::AnimationClip pass;
  pass.name = Vantor::Train::kTrainTrigger;
  pass.AddPositionKey(0, restNear).AddPositionKey(layout.crossingSeconds, restFar);
  auto& animator = trainObject.AddComponent<engine::Animator>();
  animator.AddTriggerClip(Vantor::Train::kTrainTrigger, pass);

  auto& train = trainObject.AddComponent<Vantor::Train>();
  train.minDk = layout.minDk;
  train.maxDk = layout.maxDk;
  train.myTrigger = out.zone;
  out.train = &train;
  return out;
}

}  // namespace game
