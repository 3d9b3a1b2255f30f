#include "engine/physics/detail/physics_world_impl.h"

// Triggers and contacts: which collider pairs touch after a step, the Enter/Stay/Exit that
// follow from the pairs known before, and their delivery to the behaviours of both sides.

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

}  // namespace

void PhysicsWorldImpl::Detect(std::vector<Event>& events) {
  // Triggers: the pairs that overlap after this step (exact shape tests of what moved), against
  // the pairs reported before: Exit for those that ended, then Enter (when new) and Stay for
  // each overlapping pair, in key order.
  triggers_.Update(*this);
  auto TriggerTouch = [](const TriggerPairs::Pair& pair) {
    Touch t;
    t.a = pair.a;
    t.b = pair.b;
    t.bodyA = pair.bodyA;
    t.bodyB = pair.bodyB;
    return t;
  };
  const TriggerPairs::Map& overlapping = triggers_.overlapping();
  for (auto it = triggerPairs_.begin(); it != triggerPairs_.end();) {
    if (overlapping.count(it->first)) {
      ++it;
      continue;
    }
    Touch t;
    t.a = it->second.a;
    t.b = it->second.b;
    t.bodyA = it->second.bodyA;
    t.bodyB = it->second.bodyB;
    events.push_back(Event{EventType::TriggerExit, it->first, it->second.serial, std::move(t)});
    it = triggerPairs_.erase(it);
  }
  for (auto& [key, pair] : overlapping) {
    auto it = triggerPairs_.find(key);
    if (it == triggerPairs_.end()) {
      it = triggerPairs_.emplace(key, PairState{++serial_, pair.a, pair.b, pair.bodyA, pair.bodyB}).first;
      events.push_back(Event{EventType::TriggerEnter, key, it->second.serial, TriggerTouch(pair)});
    } else {
      if (!(it->second.bodyA == pair.bodyA)) it->second.bodyA = pair.bodyA;
      if (!(it->second.bodyB == pair.bodyB)) it->second.bodyB = pair.bodyB;
    }
    events.push_back(Event{EventType::TriggerStay, key, it->second.serial, TriggerTouch(pair)});
  }

  std::map<PairKey, Touch> contactsNow;
  auto side = [](ColliderRec* c) { return c->body ? Ref<Rigidbody>(c->body->rb) : Ref<Rigidbody>(); };
  // Solid contacts: the manifolds of this step.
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
      auto [it, inserted] = contactsNow.try_emplace(PairKey{first->id, second->id});
      Touch& t = it->second;
      if (inserted) {
        t.a = Ref<Collider>(first->collider);
        t.b = Ref<Collider>(second->collider);
        t.bodyA = side(first);
        t.bodyB = side(second);
        t.velocityA = first->body ? first->body->preVelocity : Vector3::zero();
        t.velocityB = second->body ? second->body->preVelocity : Vector3::zero();
      }
      // Bullet's normal on B points from B towards A.
      btVector3 n = aFirst ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
      btVector3 mid = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
      t.points.push_back(ContactPoint{V(mid), V(n), p.getDistance(), first->collider, second->collider});
      t.impulseOnA += V(n * p.getAppliedImpulse());
    }
  }

  auto diff = [&](std::map<PairKey, PairState>& known, std::map<PairKey, Touch>& now, EventType enter,
                  EventType stay, EventType exit) {
    for (auto it = known.begin(); it != known.end();) {
      if (now.count(it->first)) {
        ++it;
        continue;
      }
      Touch t;
      t.a = it->second.a;
      t.b = it->second.b;
      t.bodyA = it->second.bodyA;
      t.bodyB = it->second.bodyB;
      events.push_back(Event{exit, it->first, it->second.serial, std::move(t)});
      it = known.erase(it);
    }
    for (auto& [key, t] : now) {
      auto it = known.find(key);
      if (it == known.end()) {
        PairState st{++serial_, t.a, t.b, t.bodyA, t.bodyB};
        it = known.emplace(key, st).first;
        events.push_back(Event{enter, key, st.serial, t});
      } else {
        it->second.bodyA = t.bodyA;
        it->second.bodyB = t.bodyB;
      }
      events.push_back(Event{stay, key, it->second.serial, std::move(t)});
    }
  };
  diff(contactPairs_, contactsNow, EventType::CollisionEnter, EventType::CollisionStay,
       EventType::CollisionExit);
}

void PhysicsWorldImpl::EndPairsOf(ColliderRec& c, std::vector<Event>& exits) {
  auto end = [&](std::map<PairKey, PairState>& known, EventType exit) {
    for (auto it = known.begin(); it != known.end();) {
      if (it->first.a != c.id && it->first.b != c.id) {
        ++it;
        continue;
      }
      Touch t;
      t.a = it->second.a;
      t.b = it->second.b;
      t.bodyA = it->second.bodyA;
      t.bodyB = it->second.bodyB;
      exits.push_back(Event{exit, it->first, it->second.serial, std::move(t)});
      it = known.erase(it);
    }
  };
  end(triggerPairs_, EventType::TriggerExit);
  end(contactPairs_, EventType::CollisionExit);
}

void PhysicsWorldImpl::Deliver(std::vector<Event>& events) {
  if (events.empty()) return;
  profile::Scope scope(profile::Phase::PhysicsCallbacks);
  for (Event& e : events) DeliverOne(e);
}

void PhysicsWorldImpl::DeliverOne(Event& e) {
  bool trigger = e.type == EventType::TriggerEnter || e.type == EventType::TriggerStay ||
                 e.type == EventType::TriggerExit;
  bool exit = e.type == EventType::TriggerExit || e.type == EventType::CollisionExit;
  auto& known = trigger ? triggerPairs_ : contactPairs_;
  // An Enter or Stay is dropped when a callback ended the pair meanwhile (its Exit went out then).
  auto current = [&] {
    if (exit) return true;
    auto it = known.find(e.key);
    return it != known.end() && it->second.serial == e.serial;
  };
  if (!current() || !e.touch.a || !e.touch.b) return;
  DeliverSide(*e.touch.a, e.touch.bodyA.get(), *e.touch.b, e.touch.bodyB.get(), e, true);
  if (!current() || !e.touch.a || !e.touch.b) return;
  DeliverSide(*e.touch.b, e.touch.bodyB.get(), *e.touch.a, e.touch.bodyA.get(), e, false);
}

void PhysicsWorldImpl::DeliverSide(Collider& self, Rigidbody* selfBody, Collider& other, Rigidbody* otherBody,
                                   const Event& e, bool sideA) {
  // The behaviours to call, in a list of this nesting depth (a callback may cause deliveries).
  if (deliveryDepth_ == deliveryTargets_.size()) deliveryTargets_.emplace_back();
  std::vector<Ref<Behaviour>>& targets = deliveryTargets_[deliveryDepth_];
  targets.clear();
  struct Depth {
    std::size_t& depth;
    std::vector<Ref<Behaviour>>& list;
    ~Depth() {
      list.clear();
      --depth;
    }
  } depth{++deliveryDepth_, targets};
  const bool trigger = e.type == EventType::TriggerEnter || e.type == EventType::TriggerStay ||
                       e.type == EventType::TriggerExit;
  // Collision reports go only to the behaviours that override a collision callback (for the
  // others the call does nothing), so a contact nobody listens to costs no Collision.
  auto collect = [&](GameObject& go) {
    for (auto& comp : go.components())
      if (auto* b = AsBehaviour(comp.get()); b && (trigger || b->hearsCollisions())) targets.emplace_back(b);
  };
  collect(self.gameObject());
  if (selfBody && &selfBody->gameObject() != &self.gameObject()) collect(selfBody->gameObject());

  const char* name = "";
  switch (e.type) {
    case EventType::TriggerEnter:
      name = "OnTriggerEnter";
      break;
    case EventType::TriggerStay:
      name = "OnTriggerStay";
      break;
    case EventType::TriggerExit:
      name = "OnTriggerExit";
      break;
    case EventType::CollisionEnter:
      name = "OnCollisionEnter";
      break;
    case EventType::CollisionStay:
      name = "OnCollisionStay";
      break;
    case EventType::CollisionExit:
      name = "OnCollisionExit";
      break;
  }
  if (targets.empty()) return;
  std::vector<ContactPoint> points;
  Vector3 relative, impulse;
  if (!trigger) {
    points = e.touch.points;
    if (!sideA)
      for (ContactPoint& p : points) {
        p.normal = -p.normal;
        std::swap(p.thisCollider, p.otherCollider);
      }
    relative = sideA ? e.touch.velocityB - e.touch.velocityA : e.touch.velocityA - e.touch.velocityB;
    impulse = sideA ? e.touch.impulseOnA : -e.touch.impulseOnA;
  }
  Ref<Collider> otherRef(&other);
  Ref<Rigidbody> otherBodyRef(otherBody);
  for (auto& ref : targets) {
    Behaviour* b = ref.get();
    if (!otherRef) return;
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
          Collision collision(other, otherBodyRef.get(), points, relative, impulse);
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
