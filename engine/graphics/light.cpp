/*
 * Derives a light's direction from its transform's rotation, and picks the main light by a fresh
 * scene search per call.
 */
#include "engine/graphics/light.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/math/quaternion.h"

namespace engine {

Vector3 Light::direction() const { return transform().rotation() * Vector3::forward(); }

Light* Light::main() {
  for (Light* light : Scene::FindObjectsOfType<Light>())
    if (light->isActiveAndEnabled()) return light;
  return nullptr;
}

}  // namespace engine
