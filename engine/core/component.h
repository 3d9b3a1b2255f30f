#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/detail/type_id.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;
class Behaviour;

// A part of a game object. Created only through GameObject::AddComponent; owned by its object.
class Component : public Object {
 public:
  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  // The object's name and tag.
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& tag) const;

  // Component lookups on this component's object (see GameObject).
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // This component as a T (its type or a base of it), or nullptr: a dynamic_cast answered from
  // the table of component types (detail/type_id.h) after the first time.
  template <class T>
  T* As() {
    if constexpr (std::is_same_v<T, Component>) {
      return this;
    } else {
      if (!detail::IsA(typeId_, detail::TypeIdOf<T>(), *this, &Probe<T>)) return nullptr;
      if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(this);
      else
        return dynamic_cast<T*>(this);  // an interface beside Component: a cross-cast
    }
  }
  template <class T>
  const T* As() const {
    return const_cast<Component*>(this)->As<T>();
  }
  // Whether this is a Behaviour (the engine's callbacks reach it).
  bool isBehaviour() const { return behaviour_; }

 protected:
  Component() = default;

 private:
  friend class GameObject;
  template <class T>
  static bool Probe(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
  }
  GameObject* gameObject_ = nullptr;
  detail::TypeId typeId_ = 0;  // the exact type, stamped by AddComponent
  bool behaviour_ = false;
};

}  // namespace engine
