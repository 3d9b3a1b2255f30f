#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/mathf.h"
#include "engine/math/vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// A 32-bit set of layers: bit n stands for GameObject layer n.
using LayerMask = std::uint32_t;

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// The nearest hit of a ray. The pointers are valid until the hit object is destroyed.
struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's rigid body, or nullptr when static
  Transform* transform = nullptr;  // the rigid body's transform, else the collider's
};

// Queries and settings of the physics world of the running engine.
class Physics {
 public:
  static constexpr LayerMask AllLayers = 0xFFFFFFFFu;
  // Every layer but layer 2 ("Ignore Raycast").
  static constexpr LayerMask DefaultRaycastLayers = ~(1u << 2);
  // Rays are cut at this length (metres) so that hit distances keep float precision.
  static constexpr float kMaxRayLength = 10000.0f;

  // Casts a ray from origin along direction (any length) up to maxDistance metres; fills hit with
  // the nearest collider whose layer is in layerMask. Rays starting inside a collider do not hit it.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                      LayerMask layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                      LayerMask layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // True when a sphere at position touches any collider whose layer is in layerMask.
  static bool CheckSphere(Vector3 position, float radius, LayerMask layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The colliders a sphere at position touches, in the order they were enabled.
  static std::vector<Collider*> OverlapSphere(
      Vector3 position, float radius, LayerMask layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Whether queries report triggers when they say UseGlobal; false by default.
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool value);
  // Metres per second squared; (0, -9.81, 0) by default.
  static Vector3 gravity();
  static void SetGravity(Vector3 value);
  // Stops (or restarts) contacts and trigger reports between two layers.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

}  // namespace engine
