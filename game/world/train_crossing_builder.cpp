#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/graphics/renderer.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "game/world/train.h"
#include "game/world/train_trigger.h"
#include "game/world/world_builders.h"

namespace game {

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

  // The train has no collider: it is scenery, and the zone keeps the crossing clear of it.
  auto& trainObject = scene.CreateGameObject("Train", &root.transform());
  const float y = layout.trainSize.y * 0.5f;
  const engine::Vector3 restNear{-layout.halfLength, y, 0};
  const engine::Vector3 restFar{layout.halfLength, y, 0};
  trainObject.transform().SetLocalPosition(restNear);
  auto& body = trainObject.AddComponent<engine::Renderer>();
  body.size = layout.trainSize;
  body.color = {0.75f, 0.1f, 0.1f, 1};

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
