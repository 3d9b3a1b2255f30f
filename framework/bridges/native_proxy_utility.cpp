/*
 * Keeps named objects under one persistent root and looks them up by name on each call, holding no
 * pointers between calls. Creation tries the lookup first, so a name is reused while its object
 * can still be found. Removal renames before it destroys, which lets a replacement be made in the
 * same frame.
 */
#include "framework/bridges/native_proxy_utility.h"

#include "engine/core/prefab.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace Quorvex::Native {

engine::GameObject& NativeProxyUtility::Parent() {
  // Only a top-level object counts as the root; one of this name nested under another object is
  // passed over.
  if (engine::GameObject* parent = engine::Scene::Find(kParentName); parent && !parent->transform().parent())
    return *parent;
  auto& parent = engine::Runtime::Current().activeScene().CreateGameObject(kParentName);
  engine::Scene::DontDestroyOnLoad(parent);
  return parent;
}

engine::GameObject* NativeProxyUtility::Find(std::string_view name) {
  engine::GameObject* parent = engine::Scene::Find(kParentName);
  if (!parent) return nullptr;
  engine::Transform* child = parent->transform().Find(name);
  return child ? &child->gameObject() : nullptr;
}

engine::GameObject& NativeProxyUtility::GetOrCreateObject(std::string_view name) {
  if (engine::GameObject* existing = Find(name)) return *existing;
  engine::GameObject& parent = Parent();
  return engine::Runtime::Current().activeScene().CreateGameObject(std::string(name), &parent.transform());
}

void NativeProxyUtility::Remove(std::string_view name) {
  engine::GameObject* object = Find(name);
  if (!object) return;
  // Destruction waits for the end of the frame; until then the name must not find it.
  object->SetName(std::string(name) + " (removed)");
  engine::Destroy(object);
}

}  // namespace Quorvex::Native
