#pragma once

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

// A template: a builder that fills a fresh root object (components, fields, children). Scenes
// hold prefabs by value; Instantiate runs the builder.
struct Prefab {
  std::string name;
  std::function<void(GameObject& root)> build;

  explicit operator bool() const { return static_cast<bool>(build); }
};

// Builds a copy of the template at the given world pose (under parent when given). Awake and
// OnEnable of its components run after the whole copy is built. The copy is named
// "<prefab name>(Clone)".
GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);

// Destroys the object (with its children) or the component at the end of this frame, or after
// delaySeconds of game time. Destroying something already destroyed does nothing.
void Destroy(GameObject* object, float delaySeconds = 0);
void Destroy(Component* component, float delaySeconds = 0);

}  // namespace engine
