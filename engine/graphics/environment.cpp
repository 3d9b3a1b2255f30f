/*
 * Searches the scene's environments on every call, returning the first active and enabled one.
 */
#include "engine/graphics/environment.h"

#include "engine/core/scene.h"

namespace engine {

Environment* Environment::current() {
  for (Environment* e : Scene::FindObjectsOfType<Environment>())
    if (e->isActiveAndEnabled()) return e;
  return nullptr;
}

}  // namespace engine
