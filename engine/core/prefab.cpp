/*
 * Creates objects from templates and forwards destroy requests to the current runtime's lifecycle.
 * Both Instantiate overloads go through Build, which brackets creation and the builder call
 * between BeginBuild and EndBuild. Instantiate needs a running runtime, while Destroy does nothing
 * without one.
 */
#include "engine/core/prefab.h"

#include "engine/core/detail/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

namespace {

// Builds a copy under parent; with a pose, the pose given wins over what the builder set.
GameObject& Build(const Prefab& prefab, Transform* parent, const Vector3* position,
                  const Quaternion* rotation) {
  Runtime& rt = Runtime::Current();
  auto& lifecycle = rt.lifecycle();
  lifecycle.BeginBuild();
  GameObject& root = rt.activeScene().CreateGameObject(prefab.name + "(Clone)", parent);
  auto place = [&] {
    if (position) root.transform().SetPosition(*position);
    if (rotation) root.transform().SetRotation(*rotation);
  };
  // Placed before the builder runs, so the builder can read the final pose.
  place();
  try {
    if (prefab.build)
      prefab.build(root);
    else
      Debug::LogError("Instantiate of an empty template '" + prefab.name + "'");
  } catch (const std::exception& e) {
    // A std::exception is logged and goes no further, so EndBuild still runs and the caller gets
    // the partly built root.
    Debug::LogException("Exception while building '" + prefab.name + "': " + e.what());
  }
  // Placed again because the builder may have moved the root.
  place();
  lifecycle.EndBuild();
  return root;
}

}  // namespace

GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
  return Build(prefab, parent, &position, &rotation);
}

GameObject& Instantiate(const Prefab& prefab, Transform* parent) {
  return Build(prefab, parent, nullptr, nullptr);
}

void Destroy(GameObject* object, float delaySeconds) {
  if (Runtime* rt = Runtime::CurrentOrNull()) rt->lifecycle().RequestDestroy(object, delaySeconds);
}

void Destroy(Component* component, float delaySeconds) {
  if (Runtime* rt = Runtime::CurrentOrNull()) rt->lifecycle().RequestDestroy(component, delaySeconds);
}

}  // namespace engine
