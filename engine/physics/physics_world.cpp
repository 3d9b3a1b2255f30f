#include "engine/physics/physics_world.h"

// The Bullet world behind the physics components: the facade, the world's construction and
// settings, the pair filters, and the records of what is in the world. The other passes live
// beside it (see detail/physics_world_impl.h for the list).
//
//   1. PhysicsWorld
//   2. Pair filters: which pairs Bullet may consider
//   3. Construction and settings
//   4. Records: joining and leaving the world
//
// Representation. A Rigidbody is one btRigidBody whose shape is the solid colliders of its object
// and children (a compound, or the single shape itself when it sits at the centre of mass). Every
// other collider has a Bullet object of its own: static colliders, and trigger colliders (those
// carried by a body are placed at the body's pose before and after every step). Wheels have no
// Bullet object; they are ray casts that push on their body.
//
// Triggers are not left to Bullet at all: a trigger needs "do they overlap now", not a contact
// manifold, and Bullet's manifolds linger after separation. Trigger objects stay in Bullet's
// world only for ray casts and overlap queries; the pair filter keeps them out of its pairs.
// After the step the trigger pairs (detail/trigger_pairs.h) test, with exact shape tests, the
// pairs of whatever moved or changed. Solid contacts come from the step's own manifolds. Pairs
// are keyed by the colliders' instance ids and kept in ordered maps, so reports come in the same
// order in every run.

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/detail/physics_world_impl.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// 1. PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<detail::PhysicsWorldImpl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::OnFixedStep(float dt) { impl_->Step(dt); }
std::int64_t PhysicsWorld::stepCount() const { return impl_->steps(); }
int PhysicsWorld::bodyCount() const { return impl_->bodyCount(); }
int PhysicsWorld::colliderCount() const { return impl_->colliderCount(); }
int PhysicsWorld::jointCount() const { return impl_->jointCount(); }

namespace detail {

// ---------------------------------------------------------------------------------------------
// 2. Pair filters

namespace {

class PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const PhysicsWorldImpl* world) : world_(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    // Trigger pairs are found by the trigger pairs' own tests, never by Bullet's.
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (PhysicsWorldImpl::IsTriggerObject(a) || PhysicsWorldImpl::IsTriggerObject(b)) return false;
    return world_->PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                               static_cast<const btCollisionObject*>(p1->m_clientObject));
  }

 private:
  const PhysicsWorldImpl* world_;
};

// Our pair rules replace Bullet's "both asleep or both static" test.
class Dispatcher final : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* config, const PhysicsWorldImpl* world)
      : btCollisionDispatcher(config), world_(world) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if (!world_->PairAllowed(a, b)) return false;
    return a->checkCollideWith(b) && b->checkCollideWith(a);
  }

 private:
  const PhysicsWorldImpl* world_;
};

}  // namespace

PhysicsWorldImpl::ObjectInfo PhysicsWorldImpl::Classify(const btCollisionObject* o) {
  ObjectInfo info;
  if (o->getUserIndex() == kRoleBody) {
    auto* b = static_cast<BodyRec*>(o->getUserPointer());
    info.body = b;
    info.dynamic = !b->kinematic;
    info.layer = b->rb->gameObject().layer();
  } else if (o->getUserIndex() == kRoleCollider) {
    auto* c = static_cast<ColliderRec*>(o->getUserPointer());
    info.collider = c;
    info.body = c->body;
    info.trigger = c->trigger;
    info.layer = c->collider->gameObject().layer();
  }
  return info;
}

bool PhysicsWorldImpl::IsTriggerObject(const btCollisionObject* o) {
  return o->getUserIndex() == kRoleCollider && static_cast<ColliderRec*>(o->getUserPointer())->trigger;
}

ColliderRec* PhysicsWorldImpl::Resolve(const btCollisionObject* o, int childIndex) {
  if (o->getUserIndex() == kRoleCollider) return static_cast<ColliderRec*>(o->getUserPointer());
  if (o->getUserIndex() != kRoleBody) return nullptr;
  auto* b = static_cast<BodyRec*>(o->getUserPointer());
  if (b->solids.size() == 1 && childIndex <= 0) return b->solids[0];
  if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size())) return b->solids[childIndex];
  return nullptr;
}

// A pair is considered when one side moves with a rigid body, the two are not parts of the same
// body, a solid pair has a dynamic side (kinematic and static solids pass through each other),
// and the layers are not told to ignore each other.
bool PhysicsWorldImpl::PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
  ObjectInfo x = Classify(a), y = Classify(b);
  if ((!x.body && !x.collider) || (!y.body && !y.collider)) return false;
  if (!x.body && !y.body) return false;
  if (x.body && x.body == y.body) return false;
  if (!x.trigger && !y.trigger && !x.dynamic && !y.dynamic) return false;
  return !LayersIgnored(x.layer, y.layer);
}

bool PhysicsWorldImpl::LayersIgnored(int a, int b) const {
  return (ignoreLayers_[a & 31] & LayerBit(b)) != 0;
}

// ---------------------------------------------------------------------------------------------
// 3. Construction and settings

PhysicsWorldImpl::PhysicsWorldImpl() {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<Dispatcher>(config_.get(), this);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  filter_ = std::make_unique<PairFilter>(this);
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     config_.get());
  world_->setGravity(Bt(gravity_));
  // Static colliders get their bounds refreshed when they move (see SyncTransforms); bodies never
  // sleep, so Bullet's per-step refresh of every object's bounds would only redo the static ones.
  world_->setForceUpdateAllAabbs(false);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  for (auto& j : joints_) {
    DropConstraint(*j);
    j->joint->rec_ = nullptr;
  }
  for (auto& c : colliders_) {
    if (c->object) world_->removeCollisionObject(c->object.get());
    c->collider->rec_ = nullptr;
  }
  for (auto& b : bodies_) {
    if (b->body && b->inWorld) world_->removeRigidBody(b->body.get());
    b->rb->rec_ = nullptr;
  }
}

void PhysicsWorldImpl::IgnoreLayerCollision(int a, int b, bool ignore) {
  a = Mathf::Clamp(a, 0, 31);
  b = Mathf::Clamp(b, 0, 31);
  if (ignore) {
    ignoreLayers_[a] |= LayerBit(b);
    ignoreLayers_[b] |= LayerBit(a);
  } else {
    ignoreLayers_[a] &= ~LayerBit(b);
    ignoreLayers_[b] &= ~LayerBit(a);
  }
}

void PhysicsWorldImpl::SetGravity(Vector3 g) {
  if (!Finite(g.x) || !Finite(g.y) || !Finite(g.z)) {
    Debug::LogError("Physics: ignored a non-finite gravity " + Text(g));
    return;
  }
  gravity_ = g;
  world_->setGravity(Bt(g));
}

// ---------------------------------------------------------------------------------------------
// 4. Records

// Every component keeps a pointer to its record (rec_), set while it is in the world; the
// record lists keep joining order, which is the order of every later pass over them.
template <class Rec, class Component>
bool PhysicsWorldImpl::Enlist(std::vector<std::unique_ptr<Rec>>& list, Component& c, Component* Rec::*owner) {
  if (c.rec_) return false;
  auto rec = std::make_unique<Rec>();
  rec->world = this;
  (*rec).*owner = &c;
  if constexpr (requires { rec->id; }) rec->id = c.GetInstanceID();
  c.rec_ = rec.get();
  list.push_back(std::move(rec));
  return true;
}

template <class Rec, class Component>
void PhysicsWorldImpl::Delist(std::vector<std::unique_ptr<Rec>>& list, Component& c) {
  Rec* r = c.rec_;
  c.rec_ = nullptr;
  list.erase(std::find_if(list.begin(), list.end(), [r](auto& p) { return p.get() == r; }));
}

template <class Component>
bool PhysicsWorldImpl::MarkChanged(Component& c) {
  if (!c.rec_) return false;
  c.rec_->dirty = true;
  structureDirty_ = true;
  return true;
}

void PhysicsWorldImpl::Add(Collider& c) {
  if (!Enlist(colliders_, c, &ColliderRec::collider)) return;
  c.rec_->ref = Ref<Collider>(&c);
  c.rec_->transform = &c.transform();
  structureDirty_ = true;
}

void PhysicsWorldImpl::Add(Rigidbody& rb) {
  if (!Enlist(bodies_, rb, &BodyRec::rb)) return;
  rb.rec_->transform = &rb.transform();
  structureDirty_ = true;
}

void PhysicsWorldImpl::Add(ConfigurableJoint& j) {
  if (Enlist(joints_, j, &JointRec::joint)) structureDirty_ = true;
}

void PhysicsWorldImpl::Remove(Collider& c, bool deliver) {
  ColliderRec* r = c.rec_;
  if (!r) return;
  std::vector<Event> exits;
  EndPairsOf(*r, exits);
  if (r->object) {
    world_->removeCollisionObject(r->object.get());
    r->object.reset();
  }
  if (BodyRec* b = r->body) {
    b->dirty = true;
    for (auto* list : {&b->solids, &b->triggers, &b->wheels})
      std::replace(list->begin(), list->end(), r, static_cast<ColliderRec*>(nullptr));
    // The body's compound may still hold the shape until the body is rebuilt.
    if (r->shape) graveyard_.push_back(std::move(r->shape));
  }
  if (c.kind() == Collider::Kind::Wheel) {
    auto& w = static_cast<WheelCollider&>(c);
    w.grounded_ = false;
    w.hit_ = {};
  }
  structureDirty_ = true;
  triggers_.Remove(*r);
  // Its record may be named by reports being delivered now (and by its own exits): it is
  // retired, and freed when the outermost delivery ends.
  c.rec_ = nullptr;
  std::erase_if(statics_, [r](const StaticEntry& s) { return s.rec == r; });
  auto it = std::find_if(colliders_.begin(), colliders_.end(), [r](auto& p) { return p.get() == r; });
  retired_.push_back(std::move(*it));
  colliders_.erase(it);
  if (deliver) Deliver(exits, nullptr);
  if (deliveryDepth_ == 0) {
    retired_.clear();
    retiredReceivers_.clear();
  }
}

void PhysicsWorldImpl::Remove(Rigidbody& rb) {
  BodyRec* b = rb.rec_;
  if (!b) return;
  for (auto& j : joints_)
    if (j->a == b || j->b == b) {
      DropConstraint(*j);
      j->a = j->b = nullptr;
      j->dirty = true;
    }
  if (b->body && b->inWorld) world_->removeRigidBody(b->body.get());
  // Its colliders stay and become static (or move to a body further up) at the next rebuild.
  for (auto& c : colliders_)
    if (c->body == b) {
      if (c->object) {
        world_->removeCollisionObject(c->object.get());
        c->object.reset();
      }
      c->body = nullptr;
      c->dirty = true;
    }
  Delist(bodies_, rb);
  structureDirty_ = true;
}

void PhysicsWorldImpl::Remove(ConfigurableJoint& j) {
  if (!j.rec_) return;
  DropConstraint(*j.rec_);
  Delist(joints_, j);
}

void PhysicsWorldImpl::Changed(Collider& c) { MarkChanged(c); }

void PhysicsWorldImpl::Changed(Rigidbody& rb) { MarkChanged(rb); }

void PhysicsWorldImpl::Changed(ConfigurableJoint& j, bool framesToo) {
  if (MarkChanged(j) && framesToo) j.rec_->framesSet = false;
}
Rigidbody* PhysicsWorldImpl::FindOwner(const Collider& c) {
  for (Transform* t = &c.transform(); t; t = t->parent())
    for (auto& comp : t->gameObject().components())
      if (auto* rb = comp->As<Rigidbody>(); rb && rb->rec_) return rb;
  return nullptr;
}

}  // namespace detail
}  // namespace engine
