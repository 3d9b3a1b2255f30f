#include "engine/core/prefab.h"

#include "engine/core/detail/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
  Runtime& rt = Runtime::Current();
  auto& lifecycle = rt.lifecycle();
  lifecycle.BeginBuild();
  GameObject& root = rt.activeScene().CreateGameObject(prefab.name + "(Clone)", parent);
  root.transform().SetPosition(position);
  root.transform().SetRotation(rotation);
  try {
    if (prefab.build) prefab.build(root);
    else Debug::LogError("Instantiate of an empty template '" + prefab.name + "'");
  } catch (const std::exception& e) {
    Debug::LogException("Exception while building '" + prefab.name + "': " + e.what());
  }
  // The builder may have placed children relative to the root; the pose given wins.
  root.transform().SetPosition(position);
  root.transform().SetRotation(rotation);
  lifecycle.EndBuild();
  return root;
}

GameObject& Instantiate(const Prefab& prefab, Transform* parent) {
  Runtime& rt = Runtime::Current();
  auto& lifecycle = rt.lifecycle();
  lifecycle.BeginBuild();
  GameObject& root = rt.activeScene().CreateGameObject(prefab.name + "(Clone)", parent);
  try {
    if (prefab.build) prefab.build(root);
    else Debug::LogError("Instantiate of an empty template '" + prefab.name + "'");
  } catch (const std::exception& e) {
    Debug::LogException("Exception while building '" + prefab.name + "': " + e.what());
  }
  lifecycle.EndBuild();
  return root;
}

void Destroy(GameObject* object, float delaySeconds) {
  if (Runtime* rt = Runtime::CurrentOrNull()) rt->lifecycle().RequestDestroy(object, delaySeconds);
}

void Destroy(Component* component, float delaySeconds) {
  if (Runtime* rt = Runtime::CurrentOrNull()) rt->lifecycle().RequestDestroy(component, delaySeconds);
}

}  // namespace engine
