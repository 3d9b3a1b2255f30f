#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

// A named thing in a scene: a tag, a layer, an active flag, a Transform and components.
// Created by Scene::CreateGameObject or Instantiate; owned by its scene.
class GameObject : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name);
  const std::string& tag() const { return tag_; }
  // Changes the tag; the tag index follows at once.
  void SetTag(const std::string& tag);
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activates or deactivates this object and so its children; runs Awake/OnEnable/OnDisable.
  void SetActive(bool value);

  Transform& transform() { return *transform_; }
  const Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }

  // Adds a component. Awake and OnEnable run at once on an active object (or, while a scene or
  // a prefab is being built, after the build).
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
    T& ref = *owned;
    Component& base = ref;
    base.typeId_ = detail::TypeIdOf<T>();
    base.behaviour_ = std::is_base_of_v<Behaviour, T>;
    unsigned callbacks = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
      if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>)
        callbacks |= Behaviour::kUpdate;
      if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>)
        callbacks |= Behaviour::kLateUpdate;
      if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>)
        callbacks |= Behaviour::kFixedUpdate;
      using CollisionCallback = void (Behaviour::*)(Collision&);
      if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), CollisionCallback>)
        callbacks |= Behaviour::kCollision | Behaviour::kCollisionEnter;
      if constexpr (!std::is_same_v<decltype(&T::OnCollisionStay), CollisionCallback>)
        callbacks |= Behaviour::kCollision | Behaviour::kCollisionStay;
      if constexpr (!std::is_same_v<decltype(&T::OnCollisionExit), CollisionCallback>)
        callbacks |= Behaviour::kCollision | Behaviour::kCollisionExit;
      using TriggerCallback = void (Behaviour::*)(Collider&);
      if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerCallback>)
        callbacks |= Behaviour::kTriggerEnter;
      if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), TriggerCallback>)
        callbacks |= Behaviour::kTriggerStay;
      if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), TriggerCallback>)
        callbacks |= Behaviour::kTriggerExit;
    }
    Attach(std::move(owned), callbacks);
    return ref;
  }

  // The first component of type T (or derived from it), or nullptr. Answers are remembered per
  // type until the object's components change; a miss asks the table of component types
  // (Component::As), never a string-comparing dynamic_cast after the first time.
  template <class T>
  T* GetComponent() const {
    const detail::TypeId key = detail::TypeIdOf<T>();
    for (auto& [k, found] : lookupCache_)
      if (k == key) return static_cast<T*>(found);
    T* found = nullptr;
    for (auto& c : components_)
      if ((found = c->template As<T>())) break;
    lookupCache_.emplace_back(key, found);
    return found;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = c->template As<T>()) out.push_back(t);
    return out;
  }
  // Depth first, this object first; inactive objects are skipped unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
      if (auto* t = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object first, then up the parent chain.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
      if (auto* c = t->gameObject().template GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Changes whenever a component is added to or removed from this object; never the same
  // value on two objects or twice on one, so a cache keyed by it can tell any change apart.
  std::uint64_t componentsVersion() const { return componentsVersion_; }

  // Calls the message handler registered under method on each behaviour; false if none had one.
  bool SendMessage(const std::string& method, const std::string& argument = "");

 private:
  friend class Scene;
  friend class detail::Lifecycle;
  friend class Runtime;
  GameObject(Scene& scene, std::string name);
  void Attach(std::unique_ptr<Component> component, unsigned callbacks);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = c->template As<T>()) out.push_back(t);
    for (Transform* child : transform_->children())
      child->gameObject().template CollectInChildren<T>(out, includeInactive);
  }

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  mutable std::vector<std::pair<detail::TypeId, void*>> lookupCache_;
  std::uint64_t componentsVersion_ = 0;
  void ComponentsChanged();
  std::size_t sceneIndex_ = 0;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_->GetComponents<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
