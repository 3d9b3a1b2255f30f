#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class Runtime;

// A loaded scene: owns its game objects. The static lookups search every loaded scene
// (the active one and the persistent one of DontDestroyOnLoad).
class Scene {
 public:
  Scene(Runtime& runtime, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  Runtime& runtime() const { return *runtime_; }

  // Makes a new object in this scene (or in parent's scene, under parent).
  GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
  // Objects without a parent, in creation order.
  std::vector<GameObject*> GetRootGameObjects() const;
  // Every live object of this scene, in creation order.
  std::vector<GameObject*> objects() const;
  std::size_t objectCount() const { return liveCount_; }

  // First active object with the tag, or nullptr. Served from the tag index.
  static GameObject* FindWithTag(const std::string& tag);
  // Every active object with the tag, in creation order. Served from the tag index.
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
  // The same into `out` (cleared first), for callers on a hot path that reuse one list.
  static void FindGameObjectsWithTag(const std::string& tag, std::vector<GameObject*>& out);
  // First active object with the name (a path "a/b" looks under a root named a).
  static GameObject* Find(std::string_view name);
  // Keeps a root object (and its children) alive across scene loads.
  static void DontDestroyOnLoad(GameObject& object);
  // Components of type T on active objects of every loaded scene, in creation order.
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }

 private:
  friend class GameObject;
  friend class Runtime;
  friend class detail::Lifecycle;
  friend class Transform;
  friend class SceneManager;
  static std::array<Scene*, 2> LoadedScenes();
  void Adopt(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> Release(GameObject& object);
  void Compact();

  Runtime* runtime_;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // null slots are compacted after destruction
  std::size_t liveCount_ = 0;
};

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (Scene* scene : LoadedScenes()) {
    if (!scene) continue;
    for (auto& obj : scene->objects_) {
      if (!obj) continue;
      if (!includeInactive && !obj->activeInHierarchy()) continue;
      for (auto& c : obj->components())
        if (auto* t = c->template As<T>()) out.push_back(t);
    }
  }
  return out;
}

}  // namespace engine
