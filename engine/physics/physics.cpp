/*
 * Static front for the physics world of the running engine: each call looks up the current
 * runtime's PhysicsWorld and forwards to its implementation. No state is kept here, so settings
 * such as gravity belong to that world and not to the process.
 */
#include "engine/physics/physics.h"

#include "engine/core/runtime.h"
#include "engine/physics/detail/physics_world_impl.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
detail::PhysicsWorldImpl& World() { return Runtime::Current().GetSubsystem<PhysicsWorld>().impl(); }
}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, QueryTriggerInteraction triggers) {
  return World().Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction triggers) {
  // Without a hit to fill, the null pointer asks for the yes or no answer alone.
  return World().Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

bool Physics::CheckSphere(Vector3 position, float radius, LayerMask layerMask,
                          QueryTriggerInteraction triggers) {
  // The final true lets the search stop at the first collider found, since one is enough.
  return !World().OverlapSphere(position, radius, layerMask, triggers, true).empty();
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, LayerMask layerMask,
                                              QueryTriggerInteraction triggers) {
  return World().OverlapSphere(position, radius, layerMask, triggers, false);
}

bool Physics::queriesHitTriggers() { return World().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) { World().queriesHitTriggers = value; }
Vector3 Physics::gravity() { return World().gravity(); }
void Physics::SetGravity(Vector3 value) { World().SetGravity(value); }
void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  World().IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  // Negative layers are read as layer 0, so (-1, 3) asks about layers 0 and 3.
  return World().LayersIgnored(layer1 < 0 ? 0 : layer1, layer2 < 0 ? 0 : layer2);
}

}  // namespace engine
