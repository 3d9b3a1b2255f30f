/*
 * Both kinds of query filter in two stages: QueryAccepts turns away whole objects before the exact
 * test, then the result callbacks resolve a hit to its collider and check layer and trigger again,
 * because a compound body can mix layers. The public entry points reject unusable input and call
 * Prepare before they touch the world. RayInternal does neither, so its callers must.
 */
#include "engine/physics/detail/physics_world_impl.h"

// Queries: ray casts (Physics::Raycast and the wheels) and sphere overlaps.

#include <algorithm>
#include <unordered_set>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine::detail {

namespace {

// Which objects a query may report: layers, triggers, and an ignored body (a wheel's own car).
bool QueryAccepts(const btCollisionObject* o, LayerMask mask, bool triggers, const BodyRec* ignore) {
  PhysicsWorldImpl::ObjectInfo info = PhysicsWorldImpl::Classify(o);
  if (!info.body && !info.collider) return false;
  if (ignore && info.body == ignore) return false;
  if (info.collider) {
    if (info.trigger && !triggers) return false;
    return (mask & LayerBit(info.layer)) != 0;
  }
  // No single collider means a compound, whose children may lie on different layers. It passes if
  // it has any solids, and the mask is applied to the child that is hit.
  return !info.body->solids.empty();
}

}  // namespace

bool PhysicsWorldImpl::RayInternal(const btVector3& from, const btVector3& to, LayerMask mask,
                                   bool hitTriggers, const BodyRec* ignore, RayResult& out) {
  // Keeps the closest accepted hit. Bullet may report hits in any order, so each one is compared
  // with the best so far.
  struct Nearest : btCollisionWorld::RayResultCallback {
    LayerMask mask;
    bool triggers;
    const BodyRec* ignore;
    RayResult* out;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return QueryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers,
                          ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      // For a compound, Bullet passes the child's index in m_triangleIndex. Without shape info
      // there is no child, hence -1.
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderRec* c = Resolve(r.m_collisionObject, child);
      // Returning the unchanged fraction leaves the ray's reach as it was, so a rejected child
      // does not hide what lies behind it.
      if (!c || !(mask & LayerBit(c->collider->gameObject().layer())) || (c->trigger && !triggers))
        return m_closestHitFraction;
      // On a tie the first reported hit stays. The check on out->collider lets a first hit through
      // even at fraction 1, the very end of the ray.
      if (r.m_hitFraction >= m_closestHitFraction && out->collider) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      out->collider = c;
      out->fraction = r.m_hitFraction;
      // A local normal needs only the object's rotation to become a world normal.
      out->normal = normalInWorldSpace
                        ? r.m_hitNormalLocal
                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      return r.m_hitFraction;
    }
  };
  Nearest cb;
  cb.mask = mask;
  cb.triggers = hitTriggers;
  cb.ignore = ignore;
  cb.out = &out;
  // Clearing the result first makes a null collider mean a miss, even if the caller reuses the
  // struct.
  out = RayResult{};
  world_->rayTest(from, to, cb);
  return out.collider != nullptr;
}

bool PhysicsWorldImpl::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance,
                               LayerMask mask, QueryTriggerInteraction triggers) {
  if (!Finite(Bt(origin)) || !Finite(Bt(direction))) return false;
  Vector3 d = direction.normalized();
  // Written as !(maxDistance > 0) so that NaN is refused along with zero and negative values.
  if (d.sqrMagnitude() == 0 || !(maxDistance > 0)) return false;
  // The cap turns an infinite distance into a finite end point, which rayTest needs.
  float length = std::min(maxDistance, Physics::kMaxRayLength);
  Prepare(false);
  RayResult r;
  if (!RayInternal(Bt(origin), Bt(origin + d * length), mask, UseTriggers(triggers), nullptr, r))
    return false;
  // A null hit asks only for yes or no. On a miss the caller's struct is left untouched.
  if (hit) {
    // The fraction is relative to the clamped length: 0.095 of a ray of 100 is a distance of 9.5.
    hit->distance = r.fraction * length;
    hit->point = origin + d * hit->distance;
    hit->normal = V(r.normal.length2() > 0 ? r.normal.normalized() : r.normal);
    hit->collider = r.collider->collider;
    hit->rigidbody = r.collider->body ? r.collider->body->rb : nullptr;
    // The body's transform wins over the collider's, so a hit on a child part reports the object
    // that carries the body.
    hit->transform = hit->rigidbody ? &hit->rigidbody->transform() : &hit->collider->transform();
  }
  return true;
}

std::vector<Collider*> PhysicsWorldImpl::OverlapSphere(Vector3 position, float radius, LayerMask mask,
                                                       QueryTriggerInteraction triggers, bool firstOnly) {
  std::vector<Collider*> out;
  if (!Finite(Bt(position)) || !(radius > 0) || !Finite(radius)) return out;
  Prepare(false);
  btSphereShape shape(radius);
  // The probe is a temporary that is never added to the world; contactTest only compares it with
  // the objects there. The shape must outlive it, as the probe keeps just a pointer.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(position)));

  struct Touching : btCollisionWorld::ContactResultCallback {
    LayerMask mask;
    bool triggers;
    const btCollisionObject* probe;
    // A set, because one collider can produce several contact points.
    std::unordered_set<ColliderRec*> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return QueryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers,
                          nullptr);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      if (cp.getDistance() > 0) return 0;
      // Bullet may put the probe on either side of a contact, so the other side has to be picked
      // out before resolving.
      bool probeFirst = w0->getCollisionObject() == probe;
      const btCollisionObjectWrapper* w = probeFirst ? w1 : w0;
      int index = probeFirst ? index1 : index0;
      ColliderRec* c = Resolve(w->getCollisionObject(), index >= 0 ? index : w->m_index);
      if (!c || !(mask & LayerBit(c->collider->gameObject().layer())) || (c->trigger && !triggers)) return 0;
      found.insert(c);
      return 0;
    }
  };
  Touching cb;
  cb.mask = mask;
  cb.triggers = UseTriggers(triggers);
  cb.probe = &probe;
  world_->contactTest(&probe, cb);
  // Walking colliders_ gives results in that list's order and not in the set's arbitrary one.
  // firstOnly shortens the list but not the contact test above.
  for (auto& c : colliders_)
    if (cb.found.count(c.get())) {
      out.push_back(c->collider);
      if (firstOnly) break;
    }
  return out;
}

}  // namespace engine::detail
