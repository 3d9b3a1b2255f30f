#include "engine/physics/detail/physics_world_impl.h"

// Triggers and contacts: which collider pairs touch after a step, the Enter/Stay/Exit that
// follow from the pairs known before, and their delivery to the behaviours of both sides.
//
// A step's reports are plain records (the pair's key, serial and records) in a list kept
// between steps; Enter and Stay read the bodies from the reported pair itself, so a report
// copies no handle. The behaviours to call come from each collider's receiver list, built once
// and kept until the components of its objects change.

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/profile.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace engine::detail {

namespace {

// Solid contacts closer than this count as touching (Bullet keeps points a little apart).
constexpr float kContactOffset = 0.01f;

constexpr unsigned kPhysicsCallbacks = Behaviour::kTriggerEnter | Behaviour::kTriggerStay |
                                       Behaviour::kTriggerExit | Behaviour::kCollisionEnter |
                                       Behaviour::kCollisionStay | Behaviour::kCollisionExit;

const std::vector<ContactPoint> kNoPoints;

Rigidbody* BodyOf(const ColliderRec& c) { return c.body ? c.body->rb : nullptr; }

}  // namespace

void PhysicsWorldImpl::Detect(std::vector<Event>& events, std::vector<ContactPoint>& points) {
  // Triggers: the pairs that overlap after this step (exact shape tests of what moved), against
  // the pairs reported before: Exit for those that ended, then Enter (when new) and Stay for
  // each overlapping pair, in key order. Both lists are ordered by key, so one walk over each
  // pairs them up.
  triggers_.Update(*this);
  const TriggerPairs::Map& overlapping = triggers_.overlapping();
  auto exitOf = [](EventType type, std::map<PairKey, PairState>::iterator it) {
    Event e{type, it->first, it->second.serial, it->second.recA, it->second.recB};
    e.bodyA = std::move(it->second.bodyA);
    e.bodyB = std::move(it->second.bodyB);
    return e;
  };
  {
    auto now = overlapping.begin();
    for (auto it = triggerPairs_.begin(); it != triggerPairs_.end();) {
      while (now != overlapping.end() && now->first < it->first) ++now;
      if (now != overlapping.end() && now->first == it->first) {
        ++it;
        continue;
      }
      events.push_back(exitOf(EventType::TriggerExit, it));
      it = triggerPairs_.erase(it);
    }
  }
  // Every pair still known overlaps now.
  auto known = triggerPairs_.begin();
  for (auto& [key, pair] : overlapping) {
    if (known == triggerPairs_.end() || !(known->first == key)) {
      known = triggerPairs_.emplace_hint(known, key,
                                         PairState{++serial_, pair.recA, pair.recB, pair.bodyA, pair.bodyB});
      events.push_back(Event{EventType::TriggerEnter, key, known->second.serial, pair.recA, pair.recB});
    } else {
      if (!(known->second.bodyA == pair.bodyA)) known->second.bodyA = pair.bodyA;
      if (!(known->second.bodyB == pair.bodyB)) known->second.bodyB = pair.bodyB;
    }
    events.push_back(Event{EventType::TriggerStay, key, known->second.serial, pair.recA, pair.recB});
    ++known;
  }

  // Solid contacts: the manifolds of this step, grouped by pair in key order.
  DetectContacts(points);
  {
    auto now = contactsNow_.begin();
    for (auto it = contactPairs_.begin(); it != contactPairs_.end();) {
      while (now != contactsNow_.end() && now->key < it->first) ++now;
      if (now != contactsNow_.end() && now->key == it->first) {
        ++it;
        continue;
      }
      events.push_back(exitOf(EventType::CollisionExit, it));
      it = contactPairs_.erase(it);
    }
  }
  known = contactPairs_.begin();
  for (const ContactNow& c : contactsNow_) {
    Rigidbody* bodyA = BodyOf(*c.a);
    Rigidbody* bodyB = BodyOf(*c.b);
    Event e{EventType::CollisionStay, c.key, 0, c.a, c.b};
    e.firstPoint = c.firstPoint;
    e.pointCount = c.pointCount;
    e.impulseOnA = c.impulseOnA;
    e.velocityA = c.velocityA;
    e.velocityB = c.velocityB;
    if (known == contactPairs_.end() || !(known->first == c.key)) {
      known = contactPairs_.emplace_hint(
          known, c.key, PairState{++serial_, c.a, c.b, Ref<Rigidbody>(bodyA), Ref<Rigidbody>(bodyB)});
      e.serial = known->second.serial;
      e.type = EventType::CollisionEnter;
      events.push_back(e);
      e.type = EventType::CollisionStay;
    } else {
      if (!(known->second.bodyA == bodyA)) known->second.bodyA = Ref<Rigidbody>(bodyA);
      if (!(known->second.bodyB == bodyB)) known->second.bodyB = Ref<Rigidbody>(bodyB);
      e.serial = known->second.serial;
    }
    events.push_back(e);
    ++known;
  }
}

void PhysicsWorldImpl::DetectContacts(std::vector<ContactPoint>& points) {
  // Every touching point of the manifolds, then sorted by pair (and within a pair by its place
  // in the manifolds, so that points and summed impulses come in the manifolds' order).
  std::vector<RawContact>& raw = rawContacts_;
  raw.clear();
  std::uint32_t order = 0;
  int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const btCollisionObject* oa = m->getBody0();
    const btCollisionObject* ob = m->getBody1();
    if (IsTriggerObject(oa) || IsTriggerObject(ob)) continue;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      btManifoldPoint& p = m->getContactPoint(k);
      if (p.getDistance() > kContactOffset) continue;
      ColliderRec* ca = Resolve(oa, p.m_index0);
      ColliderRec* cb = Resolve(ob, p.m_index1);
      if (!ca || !cb || ca == cb) continue;
      if (LayersIgnored(ca->collider->gameObject().layer(), cb->collider->gameObject().layer())) continue;
      bool aFirst = ca->id < cb->id;
      ColliderRec* first = aFirst ? ca : cb;
      ColliderRec* second = aFirst ? cb : ca;
      // Bullet's normal on B points from B towards A.
      btVector3 n = aFirst ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
      btVector3 mid = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
      raw.push_back(RawContact{PairKey{first->id, second->id}, order++, first, second,
                               ContactPoint{V(mid), V(n), p.getDistance(), first->collider, second->collider},
                               V(n * p.getAppliedImpulse())});
    }
  }
  std::sort(raw.begin(), raw.end(), [](const RawContact& x, const RawContact& y) {
    return x.key == y.key ? x.order < y.order : x.key < y.key;
  });
  contactsNow_.clear();
  for (const RawContact& r : raw) {
    if (contactsNow_.empty() || !(contactsNow_.back().key == r.key)) {
      contactsNow_.push_back(ContactNow{r.key, r.a, r.b, static_cast<std::uint32_t>(points.size()), 0,
                                        Vector3{}, r.a->body ? r.a->body->preVelocity : Vector3::zero(),
                                        r.b->body ? r.b->body->preVelocity : Vector3::zero()});
    }
    ContactNow& c = contactsNow_.back();
    points.push_back(r.point);
    ++c.pointCount;
    c.impulseOnA += r.impulseOnA;
  }
}

void PhysicsWorldImpl::EndPairsOf(ColliderRec& c, std::vector<Event>& exits) {
  auto end = [&](std::map<PairKey, PairState>& known, EventType exit) {
    for (auto it = known.begin(); it != known.end();) {
      if (it->first.a != c.id && it->first.b != c.id) {
        ++it;
        continue;
      }
      Event e{exit, it->first, it->second.serial, it->second.recA, it->second.recB};
      e.bodyA = std::move(it->second.bodyA);
      e.bodyB = std::move(it->second.bodyB);
      exits.push_back(std::move(e));
      it = known.erase(it);
    }
  };
  end(triggerPairs_, EventType::TriggerExit);
  end(contactPairs_, EventType::CollisionExit);
}

void PhysicsWorldImpl::Deliver(std::vector<Event>& events, const std::vector<ContactPoint>* points) {
  if (events.empty()) return;
  profile::Scope scope(profile::Phase::PhysicsCallbacks);
  struct Depth {
    PhysicsWorldImpl& world;
    ~Depth() {
      if (--world.deliveryDepth_ > 0) return;
      world.retired_.clear();
      world.retiredReceivers_.clear();
    }
  } depth{*this};
  ++deliveryDepth_;
  for (const Event& e : events) DeliverOne(e, points);
}

void PhysicsWorldImpl::DeliverOne(const Event& e, const std::vector<ContactPoint>* points) {
  bool trigger = e.type == EventType::TriggerEnter || e.type == EventType::TriggerStay ||
                 e.type == EventType::TriggerExit;
  bool exit = e.type == EventType::TriggerExit || e.type == EventType::CollisionExit;
  auto& known = trigger ? triggerPairs_ : contactPairs_;
  // An Enter or Stay is dropped when a callback ended the pair meanwhile (its Exit went out then).
  Rigidbody* bodyA = nullptr;
  Rigidbody* bodyB = nullptr;
  auto current = [&] {
    if (exit) return true;
    auto it = known.find(e.key);
    return it != known.end() && it->second.serial == e.serial;
  };
  if (exit) {
    bodyA = e.bodyA.get();
    bodyB = e.bodyB.get();
  } else {
    auto it = known.find(e.key);
    if (it == known.end() || it->second.serial != e.serial) return;
    bodyA = it->second.bodyA.get();
    bodyB = it->second.bodyB.get();
  }
  if (!e.recA->ref || !e.recB->ref) return;
  DeliverSide(*e.recA, bodyA, *e.recB, bodyB, e, points, true);
  if (!current() || !e.recA->ref || !e.recB->ref) return;
  DeliverSide(*e.recB, bodyB, *e.recA, bodyA, e, points, false);
}

Receivers& PhysicsWorldImpl::ReceiversOf(ColliderRec& c, Rigidbody* body) {
  Receivers& r = c.receivers;
  GameObject& self = c.ref->gameObject();
  const GameObject* bodyObject = body && &body->gameObject() != &self ? &body->gameObject() : nullptr;
  if (r.selfVersion == self.componentsVersion() && r.bodyObject == bodyObject &&
      (!bodyObject || r.bodyVersion == bodyObject->componentsVersion()))
    return r;
  // A delivery may be walking the old list: it keeps its buffer until the deliveries end.
  if (r.inUse > 0) {
    retiredReceivers_.push_back(std::move(r.list));
    r.list = {};
  }
  r.list.clear();
  r.heard = 0;
  auto collect = [&](const GameObject& go) {
    for (auto& comp : go.components())
      if (auto* b = AsBehaviour(comp.get()); b && (b->callbacks() & kPhysicsCallbacks)) {
        r.list.push_back(Receivers::Entry{Ref<Behaviour>(b), b->callbacks()});
        r.heard |= b->callbacks();
      }
  };
  collect(self);
  if (bodyObject) collect(*bodyObject);
  r.bodyObject = bodyObject;
  r.selfVersion = self.componentsVersion();
  r.bodyVersion = bodyObject ? bodyObject->componentsVersion() : 0;
  return r;
}

void PhysicsWorldImpl::DeliverSide(ColliderRec& selfRec, Rigidbody* selfBody, ColliderRec& otherRec,
                                   Rigidbody* otherBody, const Event& e,
                                   const std::vector<ContactPoint>* points, bool sideA) {
  const char* name = "";
  unsigned wanted = 0;
  switch (e.type) {
    case EventType::TriggerEnter:
      name = "OnTriggerEnter";
      wanted = Behaviour::kTriggerEnter;
      break;
    case EventType::TriggerStay:
      name = "OnTriggerStay";
      wanted = Behaviour::kTriggerStay;
      break;
    case EventType::TriggerExit:
      name = "OnTriggerExit";
      wanted = Behaviour::kTriggerExit;
      break;
    case EventType::CollisionEnter:
      name = "OnCollisionEnter";
      wanted = Behaviour::kCollisionEnter;
      break;
    case EventType::CollisionStay:
      name = "OnCollisionStay";
      wanted = Behaviour::kCollisionStay;
      break;
    case EventType::CollisionExit:
      name = "OnCollisionExit";
      wanted = Behaviour::kCollisionExit;
      break;
  }
  // Only behaviours that override the callback are called (for the others the call does
  // nothing), so a report nobody listens to costs no Collision and no copy of its points.
  Receivers& receivers = ReceiversOf(selfRec, selfBody);
  if (!(receivers.heard & wanted)) return;
  // The list as it is now is what this delivery calls; a callback that changes the objects'
  // components gets a new list for later deliveries while this one walks the old.
  const Receivers::Entry* entries = receivers.list.data();
  const std::size_t count = receivers.list.size();
  struct InUse {
    int& n;
    ~InUse() { --n; }
  } inUse{++receivers.inUse};

  const bool trigger = e.type == EventType::TriggerEnter || e.type == EventType::TriggerStay ||
                       e.type == EventType::TriggerExit;
  const std::vector<ContactPoint>* shown = &kNoPoints;
  Vector3 relative, impulse;
  struct PointsDepth {
    std::size_t* depth = nullptr;
    ~PointsDepth() {
      if (depth) --*depth;
    }
  } pointsDepth;
  if (!trigger) {
    if (e.pointCount > 0 && points) {
      if (collisionDepth_ == collisionPoints_.size()) collisionPoints_.emplace_back();
      std::vector<ContactPoint>& list = collisionPoints_[collisionDepth_];
      pointsDepth.depth = &++collisionDepth_;
      auto first = points->begin() + e.firstPoint;
      list.assign(first, first + e.pointCount);
      if (!sideA)
        for (ContactPoint& p : list) {
          p.normal = -p.normal;
          std::swap(p.thisCollider, p.otherCollider);
        }
      shown = &list;
    }
    relative = sideA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
    impulse = sideA ? e.impulseOnA : -e.impulseOnA;
  }
  Collider& other = *otherRec.ref;
  for (std::size_t i = 0; i < count; ++i) {
    if (!(entries[i].callbacks & wanted)) continue;
    if (!otherRec.ref) return;
    Behaviour* b = entries[i].behaviour.get();
    if (!b || !b->isActiveAndEnabled() || b->IsDestroyRequested() || b->gameObject().IsDestroyRequested())
      continue;
    try {
      switch (e.type) {
        case EventType::TriggerEnter:
          b->OnTriggerEnter(other);
          break;
        case EventType::TriggerStay:
          b->OnTriggerStay(other);
          break;
        case EventType::TriggerExit:
          b->OnTriggerExit(other);
          break;
        default: {
          Collision collision(other, otherBody, *shown, relative, impulse);
          if (e.type == EventType::CollisionEnter)
            b->OnCollisionEnter(collision);
          else if (e.type == EventType::CollisionStay)
            b->OnCollisionStay(collision);
          else
            b->OnCollisionExit(collision);
        }
      }
    } catch (const std::exception& ex) {
      Debug::LogError(std::string("Exception in ") + name + " of '" + b->gameObject().name() +
                      "': " + ex.what());
    } catch (...) {
      Debug::LogError(std::string("Exception in ") + name + " of '" + b->gameObject().name() +
                      "': unknown exception");
    }
  }
}

}  // namespace engine::detail
