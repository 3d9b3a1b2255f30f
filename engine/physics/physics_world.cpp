#include "engine/physics/physics_world.h"

// The Bullet world behind the physics components.
//
//   1. Conversions and small helpers
//   2. Bullet callbacks: pair filter, dispatcher, ray and overlap queries
//   3. Records: joining and leaving the world
//   4. Rebuild: shapes, bodies, own objects, joints
//   5. The step: transforms in, wheels, joint drives, simulate, transforms out
//   6. Triggers and contacts: detection and delivery
//   7. Queries
//
// Representation. A Rigidbody is one btRigidBody whose shape is the solid colliders of its object
// and children (a compound, or the single shape itself when it sits at the centre of mass). Every
// other collider has a Bullet object of its own: static colliders, and trigger colliders (those
// carried by a body are placed at the body's pose before and after every step). Wheels have no
// Bullet object; they are ray casts that push on their body.
//
// Triggers are not left to Bullet's persistent manifolds: their points linger after separation
// and are only refreshed for pairs the dispatcher processed. Instead, after the step every
// broadphase pair with a trigger side gets a fresh narrowphase test (contactPairTest), which
// gives an exact "overlapping now" per collider pair. Solid contacts come from the step's own
// manifolds. Pairs are keyed by the colliders' instance ids and kept in ordered maps, so reports
// come in the same order in every run.

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <string>
#include <unordered_set>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/detail/physics_world_impl.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<detail::PhysicsWorldImpl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::OnFixedStep(float dt) { impl_->Step(dt); }
std::int64_t PhysicsWorld::stepCount() const { return impl_->steps(); }
int PhysicsWorld::bodyCount() const { return impl_->bodyCount(); }
int PhysicsWorld::colliderCount() const { return impl_->colliderCount(); }
int PhysicsWorld::jointCount() const { return impl_->jointCount(); }

namespace detail {

// ---------------------------------------------------------------------------------------------
// 1. Conversions and small helpers

namespace {

constexpr float kMinSize = 0.001f;
// Solid contacts closer than this count as touching (Bullet keeps points a little apart).
constexpr float kContactOffset = 0.01f;
// Bullet multiplies the friction of both sides; this gives a combined 0.6 for two defaults.
constexpr float kFriction = 0.7745967f;

btVector3 Bt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
btQuaternion Bt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Vector3 V(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion Q(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

btTransform ObjectPose(const Transform& t) { return btTransform(Bt(t.rotation()), Bt(t.position())); }
btTransform ColliderPose(const Collider& c) {
  const Transform& t = c.transform();
  return btTransform(Bt(t.rotation()), Bt(t.TransformPoint(c.center())));
}
btTransform BodyObjectPose(const BodyRec& b) { return b.body->getWorldTransform() * b.com.inverse(); }

bool Finite(float f) { return std::isfinite(f); }
bool Finite(const btVector3& v) { return Finite(v.x()) && Finite(v.y()) && Finite(v.z()); }
bool Finite(const btTransform& t) {
  btQuaternion q = t.getRotation();
  return Finite(t.getOrigin()) && Finite(q.x()) && Finite(q.y()) && Finite(q.z()) && Finite(q.w());
}
bool SameScale(Vector3 a, Vector3 b) {
  return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}
bool NearPose(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > 1e-8f) return false;
  return std::fabs(a.getRotation().dot(b.getRotation())) > 1 - 1e-6f;
}
bool IsIdentity(const btTransform& t) {
  return t.getOrigin().length2() < 1e-12f && std::fabs(t.getRotation().w()) > 1 - 1e-7f;
}

std::string Text(float f) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}
std::string Text(Vector3 v) { return "(" + Text(v.x) + ", " + Text(v.y) + ", " + Text(v.z) + ")"; }

const char* KindName(Collider::Kind k) {
  switch (k) {
    case Collider::Kind::Box:
      return "BoxCollider";
    case Collider::Kind::Sphere:
      return "SphereCollider";
    case Collider::Kind::Capsule:
      return "CapsuleCollider";
    case Collider::Kind::Wheel:
      return "WheelCollider";
  }
  return "Collider";
}

float Positive(float v) { return (Finite(v) && v > kMinSize) ? v : kMinSize; }

// Bullet damps by (1 - d)^dt per step; this gives a factor of 1 - drag * dt per step.
float DampingFor(float drag, float dt) {
  if (!(drag > 0) || !(dt > 0)) return 0;
  float f = 1 - drag * dt;
  if (f <= 0) return 1;
  return 1 - std::pow(f, 1 / dt);
}

std::uint32_t LayerBit(int layer) { return 1u << (layer & 31); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// 2. Bullet callbacks

namespace {

class PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const PhysicsWorldImpl* world) : world_(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    return world_->PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                               static_cast<const btCollisionObject*>(p1->m_clientObject));
  }

 private:
  const PhysicsWorldImpl* world_;
};

// Our pair rules replace Bullet's "both asleep or both static" test. This answers only "may these
// two touch": Bullet's narrowphase asks it too (the box-box algorithm a compound uses for its
// children makes no contact manifold when told no), so it must say yes to trigger pairs or the
// post-step trigger test of a compound body finds nothing. Trigger pairs are kept
// out of the step by SkipTriggersInStep instead.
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

// The step's narrowphase: trigger pairs are left out and tested on their own after the step.
void SkipTriggersInStep(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                        const btDispatcherInfo& info) {
  auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (PhysicsWorldImpl::IsTriggerObject(a) || PhysicsWorldImpl::IsTriggerObject(b)) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Which objects a query may report: layers, triggers, and an ignored body (a wheel's own car).
bool QueryAccepts(const btCollisionObject* o, LayerMask mask, bool triggers, const BodyRec* ignore) {
  PhysicsWorldImpl::ObjectInfo info = PhysicsWorldImpl::Classify(o);
  if (!info.body && !info.collider) return false;
  if (ignore && info.body == ignore) return false;
  if (info.collider) {
    if (info.trigger && !triggers) return false;
    return (mask & LayerBit(info.layer)) != 0;
  }
  return !info.body->solids.empty();
}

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
// 3. Records

PhysicsWorldImpl::PhysicsWorldImpl() {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<Dispatcher>(config_.get(), this);
  dispatcher_->setNearCallback(SkipTriggersInStep);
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
    if (b->body) world_->removeRigidBody(b->body.get());
    b->rb->rec_ = nullptr;
  }
}

void PhysicsWorldImpl::Add(Collider& c) {
  if (c.rec_) return;
  auto rec = std::make_unique<ColliderRec>();
  rec->world = this;
  rec->collider = &c;
  rec->id = c.GetInstanceID();
  c.rec_ = rec.get();
  colliders_.push_back(std::move(rec));
  structureDirty_ = true;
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
  c.rec_ = nullptr;
  colliders_.erase(std::find_if(colliders_.begin(), colliders_.end(), [r](auto& p) { return p.get() == r; }));
  if (deliver) Deliver(exits);
}

void PhysicsWorldImpl::Changed(Collider& c) {
  if (!c.rec_) return;
  c.rec_->dirty = true;
  structureDirty_ = true;
}

void PhysicsWorldImpl::Add(Rigidbody& rb) {
  if (rb.rec_) return;
  auto rec = std::make_unique<BodyRec>();
  rec->world = this;
  rec->rb = &rb;
  rec->id = rb.GetInstanceID();
  rb.rec_ = rec.get();
  bodies_.push_back(std::move(rec));
  structureDirty_ = true;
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
  if (b->body) world_->removeRigidBody(b->body.get());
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
  rb.rec_ = nullptr;
  bodies_.erase(std::find_if(bodies_.begin(), bodies_.end(), [b](auto& p) { return p.get() == b; }));
  structureDirty_ = true;
}

void PhysicsWorldImpl::Changed(Rigidbody& rb) {
  if (!rb.rec_) return;
  rb.rec_->dirty = true;
  structureDirty_ = true;
}

void PhysicsWorldImpl::Add(ConfigurableJoint& j) {
  if (j.rec_) return;
  auto rec = std::make_unique<JointRec>();
  rec->world = this;
  rec->joint = &j;
  j.rec_ = rec.get();
  joints_.push_back(std::move(rec));
  structureDirty_ = true;
}

void PhysicsWorldImpl::Remove(ConfigurableJoint& j) {
  JointRec* r = j.rec_;
  if (!r) return;
  DropConstraint(*r);
  j.rec_ = nullptr;
  joints_.erase(std::find_if(joints_.begin(), joints_.end(), [r](auto& p) { return p.get() == r; }));
}

void PhysicsWorldImpl::Changed(ConfigurableJoint& j, bool framesToo) {
  if (!j.rec_) return;
  j.rec_->dirty = true;
  if (framesToo) j.rec_->framesSet = false;
  structureDirty_ = true;
}

Rigidbody* PhysicsWorldImpl::FindOwner(const Collider& c) {
  for (Transform* t = &c.transform(); t; t = t->parent())
    for (auto& comp : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->rec_) return rb;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// 4. Rebuild

void PhysicsWorldImpl::Rebuild() {
  structureDirty_ = false;

  // Which body each collider moves with.
  for (auto& c : colliders_) {
    Rigidbody* ownerRb = FindOwner(*c->collider);
    BodyRec* owner = ownerRb ? ownerRb->rec_ : nullptr;
    if (owner != c->body) {
      if (c->body) c->body->dirty = true;
      if (owner) owner->dirty = true;
      if (c->object) {
        world_->removeCollisionObject(c->object.get());
        c->object.reset();
      }
      c->body = owner;
      c->dirty = true;
    } else if (c->dirty && c->body) {
      c->body->dirty = true;
    }
  }

  // Joints lose their constraint before any of their bodies is rebuilt.
  for (auto& j : joints_) {
    Rigidbody* own = j->joint->GetComponent<Rigidbody>();
    BodyRec* a = own ? own->rec_ : nullptr;
    Rigidbody* connected = j->joint->connectedBody();
    BodyRec* b = connected ? connected->rec_ : nullptr;
    if (a != j->a || b != j->b || connected != j->connected) j->dirty = true;
    if ((a && a->dirty) || (b && b->dirty)) j->dirty = true;
    if (j->dirty) DropConstraint(*j);
    j->a = a;
    j->b = b;
  }

  for (auto& c : colliders_)
    if (c->dirty) {
      if (c->object) {
        world_->removeCollisionObject(c->object.get());
        c->object.reset();
      }
      BuildShape(*c);
    }

  for (auto& b : bodies_)
    if (b->dirty) BuildBody(*b);

  for (auto& c : colliders_) {
    if (c->collider->kind() == Collider::Kind::Wheel) {
      if (!c->body && !c->warned) {
        Debug::LogError("WheelCollider on '" + c->collider->gameObject().name() +
                        "' has no Rigidbody on its object or above it; the wheel is ignored");
        c->warned = true;
      }
      if (c->body) c->warned = false;
    } else if ((c->trigger || !c->body) && !c->object) {
      BuildStandalone(*c);
    }
    c->dirty = false;
  }

  for (auto& j : joints_)
    if (j->dirty) BuildJoint(*j);

  graveyard_.clear();
}

void PhysicsWorldImpl::BuildShape(ColliderRec& c) {
  if (c.shape) graveyard_.push_back(std::move(c.shape));
  Collider& col = *c.collider;
  c.trigger = col.isTrigger() && col.kind() != Collider::Kind::Wheel;
  Vector3 raw = col.transform().lossyScale();
  c.builtScale = raw;
  Vector3 s{std::fabs(raw.x), std::fabs(raw.y), std::fabs(raw.z)};
  const std::string where = std::string(KindName(col.kind())) + " on '" + col.gameObject().name() + "'";
  switch (col.kind()) {
    case Collider::Kind::Box: {
      Vector3 size = static_cast<BoxCollider&>(col).size();
      Vector3 scaled = Vector3::Scale(size, s);
      if (!(scaled.x > kMinSize && scaled.y > kMinSize && scaled.z > kMinSize) || !Finite(scaled.x) ||
          !Finite(scaled.y) || !Finite(scaled.z))
        Debug::LogError(where + ": size " + Text(size) + " (scaled " + Text(scaled) +
                        ") is not positive; each axis is clamped to at least " + Text(kMinSize));
      btVector3 half(Positive(scaled.x) * 0.5f, Positive(scaled.y) * 0.5f, Positive(scaled.z) * 0.5f);
      auto box = std::make_unique<btBoxShape>(half);
      // The margin lies inside the box; keep it below the smallest half extent.
      box->setMargin(std::min(0.04f, 0.2f * std::min({half.x(), half.y(), half.z()})));
      c.volume = 8 * half.x() * half.y() * half.z();
      c.shape = std::move(box);
      break;
    }
    case Collider::Kind::Sphere: {
      float radius = static_cast<SphereCollider&>(col).radius();
      float r = radius * std::max({s.x, s.y, s.z});
      if (!(r > kMinSize) || !Finite(r))
        Debug::LogError(where + ": radius " + Text(radius) + " is not positive; clamped to " +
                        Text(kMinSize));
      r = Positive(r);
      c.volume = 4.18879f * r * r * r;
      c.shape = std::make_unique<btSphereShape>(r);
      break;
    }
    case Collider::Kind::Capsule: {
      auto& cap = static_cast<CapsuleCollider&>(col);
      int dir = cap.direction();
      float axisScale = dir == 0 ? s.x : (dir == 1 ? s.y : s.z);
      float crossScale = dir == 0 ? std::max(s.y, s.z) : (dir == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
      float r = cap.radius() * crossScale;
      float h = cap.height() * axisScale;
      if (!(r > kMinSize) || !Finite(r) || !(h > kMinSize) || !Finite(h))
        Debug::LogError(where + ": radius " + Text(cap.radius()) + " and height " + Text(cap.height()) +
                        " must be positive; clamped to at least " + Text(kMinSize));
      r = Positive(r);
      h = std::max(Positive(h), 2 * r);
      float cylinder = h - 2 * r;
      c.volume = 3.14159265f * r * r * cylinder + 4.18879f * r * r * r;
      if (dir == 0)
        c.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (dir == 1)
        c.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      else
        c.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      break;
    }
    case Collider::Kind::Wheel:
      c.volume = 0;
      break;
  }
}

void PhysicsWorldImpl::BuildBody(BodyRec& b) {
  Rigidbody& rb = *b.rb;
  if (b.body) {
    world_->removeRigidBody(b.body.get());
    b.body.reset();
  }
  b.compound.reset();
  b.empty.reset();
  b.solids.clear();
  b.triggers.clear();
  b.wheels.clear();
  for (auto& c : colliders_) {
    if (c->body != &b) continue;
    if (c->collider->kind() == Collider::Kind::Wheel)
      b.wheels.push_back(c.get());
    else if (c->trigger)
      b.triggers.push_back(c.get());
    else
      b.solids.push_back(c.get());
  }

  const Transform& t = rb.transform();
  btTransform objPose = ObjectPose(t);
  btTransform toLocal = objPose.inverse();
  for (auto* list : {&b.solids, &b.triggers, &b.wheels})
    for (ColliderRec* c : *list) {
      c->local = toLocal * ColliderPose(*c->collider);
      c->seenChange = c->collider->transform().changeCount();
    }

  // Centre of mass: the volume-weighted middle of the solid shapes unless the game set one.
  if (!rb.centerOfMassSet_) {
    btVector3 sum(0, 0, 0);
    float total = 0;
    for (ColliderRec* c : b.solids) {
      sum += c->local.getOrigin() * c->volume;
      total += c->volume;
    }
    rb.centerOfMass_ = total > 0 ? V(sum / total) : Vector3::zero();
  }
  b.com = btTransform(btQuaternion::getIdentity(), Bt(rb.centerOfMass_));
  btTransform fromCom = b.com.inverse();

  btCollisionShape* shape = nullptr;
  if (b.solids.empty()) {
    b.empty = std::make_unique<btEmptyShape>();
    shape = b.empty.get();
  } else if (b.solids.size() == 1 && IsIdentity(fromCom * b.solids[0]->local)) {
    shape = b.solids[0]->shape.get();
  } else {
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    for (ColliderRec* c : b.solids) b.compound->addChildShape(fromCom * c->local, c->shape.get());
    shape = b.compound.get();
  }

  b.kinematic = rb.isKinematic_ || !(rb.mass_ > 0);
  float mass = b.kinematic ? 0.0f : rb.mass_;
  float inertiaMass = rb.mass_ > 0 ? rb.mass_ : 1.0f;

  // Inertia about the centre of mass: each shape's own inertia, turned into the body frame and
  // moved by the parallel-axis rule; the principal moments are taken as the diagonal.
  float I[3][3] = {};
  float totalVolume = 0;
  for (ColliderRec* c : b.solids) totalVolume += c->volume;
  for (ColliderRec* c : b.solids) {
    float mi = totalVolume > 0 ? inertiaMass * c->volume / totalVolume : inertiaMass / b.solids.size();
    btVector3 li;
    c->shape->calculateLocalInertia(mi, li);
    btTransform pose = fromCom * c->local;
    btMatrix3x3 R = pose.getBasis();
    btVector3 d = pose.getOrigin();
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) {
        float v = 0;
        for (int m = 0; m < 3; ++m) v += R[r][m] * li[m] * R[k][m];
        v += mi * ((r == k ? d.length2() : 0) - d[r] * d[k]);
        I[r][k] += v;
      }
  }
  btVector3 inertia = b.solids.empty() ? btVector3(1, 1, 1) * (0.1f * inertiaMass)
                                       : btVector3(std::max(I[0][0], 1e-6f), std::max(I[1][1], 1e-6f),
                                                   std::max(I[2][2], 1e-6f));
  rb.inertiaTensor_ = V(inertia);

  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape,
                                                b.kinematic ? btVector3(0, 0, 0) : inertia);
  info.m_friction = kFriction;
  info.m_restitution = 0;
  b.body = std::make_unique<btRigidBody>(info);
  btTransform w = objPose * b.com;
  b.body->setWorldTransform(w);
  b.body->setInterpolationWorldTransform(w);
  int flags = b.body->getCollisionFlags();
  if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  b.body->setCollisionFlags(flags);
  b.body->setActivationState(DISABLE_DEACTIVATION);
  // A kinematic body without colliders (a waiting passenger, say) touches nothing: Bullet can
  // leave it out of its per-step work until the body is rebuilt with a collider.
  if (b.kinematic && b.solids.empty() && b.triggers.empty() && b.wheels.empty())
    b.body->forceActivationState(ISLAND_SLEEPING);
  b.body->setUserIndex(kRoleBody);
  b.body->setUserPointer(&b);
  world_->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter,
                       b.solids.empty() ? 0 : btBroadphaseProxy::AllFilter);
  if (!b.kinematic) {
    b.body->setLinearVelocity(Bt(rb.velocity_));
    b.body->setAngularVelocity(Bt(rb.angularVelocity_));
  }
  b.seenChange = t.changeCount();
  b.dampingDrag = b.dampingAngular = b.dampingDt = -1;
  b.dirty = false;
}

void PhysicsWorldImpl::BuildStandalone(ColliderRec& c) {
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(c.shape.get());
  int flags = obj->getCollisionFlags();
  if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  flags |= c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  obj->setCollisionFlags(flags);
  obj->setFriction(kFriction);
  btTransform pose = c.body ? BodyObjectPose(*c.body) * c.local : ColliderPose(*c.collider);
  obj->setWorldTransform(pose);
  obj->setInterpolationWorldTransform(pose);
  obj->setUserIndex(kRoleCollider);
  obj->setUserPointer(&c);
  world_->addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  c.object = std::move(obj);
  c.seenChange = c.collider->transform().changeCount();
}

void PhysicsWorldImpl::DropConstraint(JointRec& j) {
  if (!j.constraint) return;
  world_->removeConstraint(j.constraint.get());
  j.constraint.reset();
}

void PhysicsWorldImpl::BuildJoint(JointRec& j) {
  ConfigurableJoint& joint = *j.joint;
  j.dirty = false;
  j.connected = joint.connectedBody();
  const std::string where = "ConfigurableJoint on '" + joint.gameObject().name() + "'";
  if (!j.a) {
    if (!j.warned) Debug::LogError(where + " needs a Rigidbody on its object; the joint does nothing");
    j.warned = true;
    return;
  }
  if (j.a == j.b) {
    if (!j.warned) Debug::LogError(where + " is connected to its own Rigidbody; the joint does nothing");
    j.warned = true;
    return;
  }
  // A connected body that is not in the world (inactive or disabled): no joint meanwhile.
  if (j.connected && !j.b) return;
  j.warned = false;

  if (!j.framesSet) {
    Vector3 x = joint.axis().normalized();
    if (x.sqrMagnitude() == 0) x = Vector3::right();
    Vector3 z = Vector3::Cross(x, joint.secondaryAxis()).normalized();
    if (z.sqrMagnitude() == 0)
      z = Vector3::Cross(x, std::fabs(x.y) < 0.9f ? Vector3::up() : Vector3::right()).normalized();
    Vector3 y = Vector3::Cross(z, x);
    Quaternion frame = Quaternion::LookRotation(z, y);
    const Transform& ta = joint.transform();
    j.frameA = btTransform(Bt(frame), Bt(Vector3::Scale(joint.anchor(), ta.lossyScale())));
    btTransform poseB = j.b ? ObjectPose(j.b->rb->transform()) : btTransform::getIdentity();
    j.frameB = poseB.inverse() * ObjectPose(ta) * j.frameA;
    j.framesSet = true;
  }
  btTransform inA = j.a->com.inverse() * j.frameA;
  std::unique_ptr<btGeneric6DofSpring2Constraint> c;
  // Bullet measures the second body against the first: the connected body (or the world) comes
  // first so that the angles are those of this joint's body.
  if (j.b) {
    btTransform inB = j.b->com.inverse() * j.frameB;
    c = std::make_unique<btGeneric6DofSpring2Constraint>(*j.b->body, *j.a->body, inB, inA, RO_XYZ);
  } else {
    c = std::make_unique<btGeneric6DofSpring2Constraint>(*j.a->body, inA, RO_XYZ);
    c->setFrames(j.frameB, inA);
  }
  for (int axis = 0; axis < 6; ++axis) {
    ConfigurableJointMotion m = joint.motion_[axis];
    if (m == ConfigurableJointMotion::Free) {
      c->setLimit(axis, 1, -1);
    } else if (m == ConfigurableJointMotion::Locked) {
      c->setLimit(axis, 0, 0);
    } else if (axis < 3) {
      float l = std::fabs(joint.linearLimit_.limit);
      c->setLimit(axis, -l, l);
    } else if (axis == 3) {
      float lo = joint.lowAngularXLimit_.limit * Mathf::Deg2Rad,
            hi = joint.highAngularXLimit_.limit * Mathf::Deg2Rad;
      c->setLimit(axis, std::min(lo, hi), std::max(lo, hi));
    } else {
      float l =
          std::fabs(axis == 4 ? joint.angularYLimit_.limit : joint.angularZLimit_.limit) * Mathf::Deg2Rad;
      c->setLimit(axis, -l, l);
    }
  }
  // Firmer than Bullet's default error correction, so a locked anchor does not visibly drift.
  for (int axis = 0; axis < 6; ++axis) c->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
  world_->addConstraint(c.get(), !joint.enableCollision_);
  j.constraint = std::move(c);
}

// ---------------------------------------------------------------------------------------------
// 5. The step

void PhysicsWorldImpl::Prepare(bool stepping) {
  if (structureDirty_) Rebuild();
  SyncTransforms(stepping);
  if (structureDirty_) Rebuild();
  PlaceCarried();
}

void PhysicsWorldImpl::SyncTransforms(bool stepping) {
  for (auto& bp : bodies_) {
    BodyRec& b = *bp;
    if (!b.body) continue;
    Rigidbody& rb = *b.rb;
    Transform& t = rb.transform();
    if (stepping && (rb.hasMovePosition_ || rb.hasMoveRotation_)) {
      Vector3 p = rb.hasMovePosition_ ? rb.movePosition_ : t.position();
      Quaternion q = rb.hasMoveRotation_ ? rb.moveRotation_ : t.rotation();
      rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
      t.SetPosition(p);
      t.SetRotation(q);
      btTransform w = ObjectPose(t) * b.com;
      b.body->setWorldTransform(w);
      // A kinematic body keeps its previous pose as the start of the move, so Bullet gives it
      // the velocity of the move and it pushes what is in the way.
      if (!b.kinematic) b.body->setInterpolationWorldTransform(w);
      b.seenChange = t.changeCount();
      world_->updateSingleAabb(b.body.get());
    } else if (t.changeCount() != b.seenChange) {
      btTransform w = ObjectPose(t) * b.com;
      b.body->setWorldTransform(w);
      b.body->setInterpolationWorldTransform(w);
      b.seenChange = t.changeCount();
      world_->updateSingleAabb(b.body.get());
    }
    // Colliders of the body that moved against it, were rescaled or re-parented.
    for (auto* list : {&b.solids, &b.triggers, &b.wheels})
      for (ColliderRec* c : *list) {
        if (!c) continue;
        const Transform& ct = c->collider->transform();
        unsigned long long cc = ct.changeCount();
        if (cc == c->seenChange) continue;
        c->seenChange = cc;
        if (c->collider->kind() != Collider::Kind::Wheel && !SameScale(ct.lossyScale(), c->builtScale)) {
          c->dirty = true;
          structureDirty_ = true;
          continue;
        }
        if (&ct == &t) continue;
        Rigidbody* owner = FindOwner(*c->collider);
        if (!owner || owner->rec_ != &b) {
          structureDirty_ = true;
          continue;
        }
        btTransform local = ObjectPose(t).inverse() * ColliderPose(*c->collider);
        if (NearPose(local, c->local)) continue;
        c->local = local;
        if (c->collider->kind() != Collider::Kind::Wheel && !c->trigger) {
          b.dirty = true;
          structureDirty_ = true;
        }
      }
  }
  // Static colliders moved by their transform.
  for (auto& cp : colliders_) {
    ColliderRec& c = *cp;
    if (c.body || !c.object) continue;
    const Transform& ct = c.collider->transform();
    unsigned long long cc = ct.changeCount();
    if (cc == c.seenChange) continue;
    c.seenChange = cc;
    if (!SameScale(ct.lossyScale(), c.builtScale)) {
      c.dirty = true;
      structureDirty_ = true;
      continue;
    }
    if (FindOwner(*c.collider)) {
      structureDirty_ = true;
      continue;
    }
    btTransform pose = ColliderPose(*c.collider);
    c.object->setWorldTransform(pose);
    c.object->setInterpolationWorldTransform(pose);
    world_->updateSingleAabb(c.object.get());
  }
}

// Trigger colliders carried by a body follow the body's pose.
void PhysicsWorldImpl::PlaceCarried() {
  for (auto& bp : bodies_) {
    BodyRec& b = *bp;
    if (!b.body || b.triggers.empty()) continue;
    btTransform pose = BodyObjectPose(b);
    for (ColliderRec* c : b.triggers) {
      if (!c || !c->object) continue;
      btTransform w = pose * c->local;
      c->object->setWorldTransform(w);
      c->object->setInterpolationWorldTransform(w);
      world_->updateSingleAabb(c->object.get());
    }
  }
}

void PhysicsWorldImpl::ApplyInputs(float dt) {
  for (auto& bp : bodies_) {
    BodyRec& b = *bp;
    Rigidbody& rb = *b.rb;
    btRigidBody* body = b.body.get();
    if (!body) continue;
    if (b.kinematic) {
      rb.force_ = rb.torque_ = Vector3::zero();
      b.preVelocity = V(body->getLinearVelocity());
      continue;
    }
    RigidbodyConstraints k = rb.constraints_;
    btVector3 lf(HasFlag(k, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                 HasFlag(k, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                 HasFlag(k, RigidbodyConstraints::FreezePositionZ) ? 0 : 1);
    btVector3 af(HasFlag(k, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                 HasFlag(k, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                 HasFlag(k, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1);
    body->setLinearFactor(lf);
    body->setAngularFactor(af);
    int flags = body->getFlags();
    if (rb.useGravity_) {
      body->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(Bt(gravity_));
    } else {
      body->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(btVector3(0, 0, 0));
    }
    if (rb.drag_ != b.dampingDrag || rb.angularDrag_ != b.dampingAngular || dt != b.dampingDt) {
      body->setDamping(DampingFor(rb.drag_, dt), DampingFor(rb.angularDrag_, dt));
      b.dampingDrag = rb.drag_;
      b.dampingAngular = rb.angularDrag_;
      b.dampingDt = dt;
    }
    btVector3 v = Bt(rb.velocity_) * lf;
    btVector3 w = Bt(rb.angularVelocity_) * af;
    float maxW = std::max(0.0f, rb.maxAngularVelocity_);
    if (w.length() > maxW) w *= maxW / w.length();
    body->setLinearVelocity(v);
    body->setAngularVelocity(w);
    if (rb.force_ != Vector3::zero()) body->applyCentralForce(Bt(rb.force_));
    if (rb.torque_ != Vector3::zero()) body->applyTorque(Bt(rb.torque_));
    rb.force_ = rb.torque_ = Vector3::zero();
    b.preVelocity = V(v);
  }
}

void PhysicsWorldImpl::RunWheels(float dt) {
  for (auto& bp : bodies_)
    for (ColliderRec* c : bp->wheels)
      if (c && bp->body) RunWheel(*bp, *c, dt);
}

// A ray-cast wheel. The suspension force holds the body's share of the weight at the rest point
// and springs around it; the tyre drives with motorTorque / radius, brakes up to
// brakeTorque / radius without reversing the wheel, and removes sideways sliding; the tyre
// forces together never exceed the suspension force (friction coefficient 1).
void PhysicsWorldImpl::RunWheel(BodyRec& b, ColliderRec& c, float dt) {
  auto& w = static_cast<WheelCollider&>(*c.collider);
  const Transform& t = w.transform();
  Quaternion q = t.rotation();
  Vector3 up = q * Vector3::up();
  Vector3 attach = t.TransformPoint(w.center());
  float r = Positive(w.radius_);
  float travel = std::max(0.0f, w.suspensionDistance_);
  float reach = travel + r;
  btVector3 from = Bt(attach), to = Bt(attach - up * reach);
  RayResult ray;
  bool grounded = RayInternal(from, to, Physics::AllLayers, false, &b, ray);

  btRigidBody* body = b.body.get();
  const bool dynamic = !b.kinematic;
  int wheelCount = 0;
  for (ColliderRec* o : b.wheels)
    if (o) ++wheelCount;
  const float share = dynamic ? b.rb->mass_ / static_cast<float>(std::max(1, wheelCount)) : 0.0f;
  auto pointVelocity = [](btRigidBody* rbody, const btVector3& p) {
    return rbody->getVelocityInLocalPoint(p - rbody->getCenterOfMassPosition());
  };
  float omega = w.angularVelocity_;

  if (grounded) {
    float d = ray.fraction * reach;
    float length = Mathf::Clamp(d - r, 0.0f, travel);
    float compression = travel - length;
    btVector3 point = from.lerp(to, ray.fraction);
    btVector3 n = ray.normal.length2() > 0 ? ray.normal.normalized() : Bt(up);
    btVector3 groundVelocity(0, 0, 0);
    if (ray.collider && ray.collider->body && ray.collider->body->body)
      groundVelocity = pointVelocity(ray.collider->body->body.get(), point);
    btVector3 attachVelocity = dynamic ? pointVelocity(body, from) : btVector3(0, 0, 0);
    float compressionSpeed = -(attachVelocity - groundVelocity).dot(Bt(up));
    JointSpring s = w.suspensionSpring_;
    float rest = Mathf::Clamp01(s.targetPosition) * travel;
    float force =
        share * gravity_.magnitude() + s.spring * (compression - rest) + s.damper * compressionSpeed;
    if (d < r) force += 5 * s.spring * (r - d);  // past full compression: a stiff stop
    force = std::max(0.0f, Finite(force) ? force : 0.0f);
    btVector3 centre = Bt(attach - up * length);
    if (dynamic && force > 0) body->applyForce(Bt(up) * force, centre - body->getCenterOfMassPosition());

    Vector3 wheelForward = (q * Quaternion::AngleAxis(w.steerAngle_, Vector3::up())) * Vector3::forward();
    Vector3 fwd = Vector3::ProjectOnPlane(wheelForward, V(n)).normalized();
    Vector3 side = Vector3::Cross(V(n), fwd);
    float longitudinal = 0, lateral = 0, longSlip = 0, sideSlip = 0, rollSpeed = 0;
    if (fwd.sqrMagnitude() > 0) {
      btVector3 vc = (dynamic ? pointVelocity(body, point) : btVector3(0, 0, 0)) - groundVelocity;
      rollSpeed = vc.dot(Bt(fwd));
      float slide = vc.dot(Bt(side));
      float drive = w.motorTorque_ / r;
      float brake = std::max(0.0f, w.brakeTorque_) / r;
      longitudinal = drive;
      if (dynamic) {
        // How much a push at the contact point changes the point's speed, shared by the wheels
        // that push at the same time, so that together they never overshoot.
        float wheels = static_cast<float>(std::max(1, wheelCount));
        float massAlong = 1 / (body->computeImpulseDenominator(point, Bt(fwd)) * wheels);
        float massSide = 1 / (body->computeImpulseDenominator(point, Bt(side)) * wheels);
        float after = rollSpeed + drive / massAlong * dt;
        longitudinal += Mathf::Clamp(-after * massAlong / dt, -brake, brake);
        lateral = -slide * massSide / dt;
      }
      float total = std::sqrt(longitudinal * longitudinal + lateral * lateral);
      if (total > force) {
        float k = total > 0 ? force / total : 0;
        longitudinal *= k;
        lateral *= k;
      }
      longSlip = force > 0 ? Mathf::Clamp(longitudinal / force, -1.0f, 1.0f) : 0;
      sideSlip = force > 0 ? Mathf::Clamp(lateral / force, -1.0f, 1.0f) : 0;
      if (dynamic)
        body->applyForce(Bt(fwd * longitudinal + side * lateral), point - body->getCenterOfMassPosition());
    }
    omega = rollSpeed / r;
    w.grounded_ = true;
    w.suspensionLength_ = length;
    w.hit_ = WheelHit{V(point), V(n),     fwd,      side,
                      force,    longSlip, sideSlip, ray.collider ? ray.collider->collider : nullptr};
  } else {
    // In the air the wheel spins freely under its motor, damping and brake.
    float inertia = std::max(0.01f, 0.5f * std::max(w.mass_, 0.01f) * r * r);
    omega += (w.motorTorque_ - w.wheelDampingRate_ * omega) / inertia * dt;
    float brakeStep = std::max(0.0f, w.brakeTorque_) / inertia * dt;
    omega = std::fabs(omega) <= brakeStep ? 0.0f : omega - (omega > 0 ? brakeStep : -brakeStep);
    w.grounded_ = false;
    w.suspensionLength_ = travel;
    w.hit_ = {};
  }
  if (!Finite(omega)) omega = 0;
  w.angularVelocity_ = omega;
  w.spinDegrees_ = Mathf::Repeat(w.spinDegrees_ + omega * dt * Mathf::Rad2Deg, 360.0f);
  w.rpm_ = omega * 60.0f / (2 * Mathf::PI);
}

// The slerp drive as an implicit spring-damper on the relative rotation: stable for stiff
// springs on light bodies, where an explicit torque would overshoot.
void PhysicsWorldImpl::RunDrives(float dt) {
  for (auto& jp : joints_) {
    JointRec& j = *jp;
    if (!j.constraint || !j.a || j.a->kinematic) continue;
    const ConfigurableJoint& joint = *j.joint;
    JointDrive drive = joint.slerpDrive_;
    float k = Finite(drive.positionSpring) ? std::max(0.0f, drive.positionSpring) : 0.0f;
    float c = Finite(drive.positionDamper) ? std::max(0.0f, drive.positionDamper) : 0.0f;
    if (k == 0 && c == 0) continue;
    btRigidBody* A = j.a->body.get();
    btRigidBody* B = j.b ? j.b->body.get() : nullptr;
    bool bDynamic = j.b && !j.b->kinematic;

    btQuaternion qA = A->getWorldTransform().getRotation();
    btQuaternion qB = B ? B->getWorldTransform().getRotation() : btQuaternion::getIdentity();
    btQuaternion target = Bt(joint.targetRotation_).normalized();
    btQuaternion desired = qB * j.frameB.getRotation() * target.inverse() * j.frameA.getRotation().inverse();
    btQuaternion e = desired * qA.inverse();
    if (e.w() < 0) e = -e;
    btVector3 axis(e.x(), e.y(), e.z());
    float s = axis.length();
    float angle = s > 1e-6f ? 2 * std::atan2(s, e.w()) : 0.0f;
    btVector3 wRel = A->getAngularVelocity() - (B ? B->getAngularVelocity() : btVector3(0, 0, 0));
    btVector3 dir;
    if (angle > 0)
      dir = axis / s;
    else if (wRel.length2() > 1e-12f)
      dir = wRel.normalized();
    else
      continue;
    float invI = dir.dot(A->getInvInertiaTensorWorld() * dir);
    if (bDynamic) invI += dir.dot(B->getInvInertiaTensorWorld() * dir);
    if (!(invI > 0)) continue;
    float along = wRel.dot(dir);
    float alongNew = (along + dt * k * angle * invI) / (1 + dt * c * invI + dt * dt * k * invI);
    btVector3 impulse = dir * ((alongNew - along) / invI);
    btVector3 across = wRel - dir * along;
    impulse += across * ((1 / (1 + dt * c * invI) - 1) / invI);
    float maxImpulse = std::max(0.0f, drive.maximumForce) * dt;
    float len = impulse.length();
    if (!Finite(len)) continue;
    if (len > maxImpulse) impulse *= maxImpulse / len;
    A->applyTorqueImpulse(impulse);
    if (bDynamic) B->applyTorqueImpulse(-impulse);
  }
}

void PhysicsWorldImpl::WriteBack() {
  // Parents before children: writing a parent's pose moves its children's transforms, so a
  // body below another body is written after it and keeps the pose Bullet gave it.
  std::vector<std::pair<int, BodyRec*>> order;
  order.reserve(bodies_.size());
  for (auto& bp : bodies_) {
    // Bullet never moves a kinematic body; only its velocities are read back below.
    if (bp->kinematic && bp->body) {
      bp->rb->velocity_ = V(bp->body->getLinearVelocity());
      bp->rb->angularVelocity_ = V(bp->body->getAngularVelocity());
      continue;
    }
    int depth = 0;
    for (const Transform* t = bp->rb->transform().parent(); t; t = t->parent()) ++depth;
    order.emplace_back(depth, bp.get());
  }
  std::stable_sort(order.begin(), order.end(), [](auto& x, auto& y) { return x.first < y.first; });
  for (auto& [depth, bp] : order) {
    BodyRec& b = *bp;
    Rigidbody& rb = *b.rb;
    btRigidBody* body = b.body.get();
    if (!body) continue;
    btVector3 v = body->getLinearVelocity(), w = body->getAngularVelocity();
    if (!b.kinematic) {
      float maxW = std::max(0.0f, rb.maxAngularVelocity_);
      if (w.length() > maxW) {
        w *= maxW / w.length();
        body->setAngularVelocity(w);
      }
      btTransform pose = BodyObjectPose(b);
      Transform& t = rb.transform();
      if (!Finite(pose) || !Finite(v) || !Finite(w)) {
        Debug::LogError("Rigidbody on '" + rb.gameObject().name() +
                        "' reached a non-finite state; it is put back at its last pose and stopped");
        btTransform back = ObjectPose(t) * b.com;
        body->setWorldTransform(back);
        body->setInterpolationWorldTransform(back);
        v = w = btVector3(0, 0, 0);
        body->setLinearVelocity(v);
        body->setAngularVelocity(w);
        body->clearForces();
      } else {
        t.SetPosition(V(pose.getOrigin()));
        t.SetRotation(Q(pose.getRotation()));
      }
      b.seenChange = t.changeCount();
      world_->updateSingleAabb(body);
    }
    rb.velocity_ = V(v);
    rb.angularVelocity_ = V(w);
  }
}

void PhysicsWorldImpl::Step(float dt) {
  if (!(dt > 0)) return;
  ++steps_;
  lastDt_ = dt;
  Prepare(true);
  ApplyInputs(dt);
  RunWheels(dt);
  RunDrives(dt);
  // One step of exactly dt: no sub-stepping, no interpolation, so every run is the same.
  world_->stepSimulation(dt, 0, dt);
  WriteBack();
  PlaceCarried();
  std::vector<Event> events;
  Detect(events);
  Deliver(events);
}

// ---------------------------------------------------------------------------------------------
// 6. Triggers and contacts

void PhysicsWorldImpl::Detect(std::vector<Event>& events) {
  std::map<PairKey, Touch> triggersNow, contactsNow;
  auto side = [](ColliderRec* c) { return c->body ? Ref<Rigidbody>(c->body->rb) : Ref<Rigidbody>(); };

  // Triggers: a fresh narrowphase test of every broadphase pair with a trigger side.
  struct TriggerTest : btCollisionWorld::ContactResultCallback {
    const PhysicsWorldImpl* world;
    std::map<PairKey, Touch>* now;
    decltype(side)* sideOf;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      if (cp.getDistance() > 0) return 0;
      ColliderRec* a = Resolve(w0->getCollisionObject(), index0 >= 0 ? index0 : w0->m_index);
      ColliderRec* b = Resolve(w1->getCollisionObject(), index1 >= 0 ? index1 : w1->m_index);
      if (!a || !b || a == b || (!a->trigger && !b->trigger)) return 0;
      if (world->LayersIgnored(a->collider->gameObject().layer(), b->collider->gameObject().layer()))
        return 0;
      if (a->id > b->id) std::swap(a, b);
      auto [it, inserted] = now->try_emplace(PairKey{a->id, b->id});
      if (inserted) {
        it->second.a = Ref<Collider>(a->collider);
        it->second.b = Ref<Collider>(b->collider);
        it->second.bodyA = (*sideOf)(a);
        it->second.bodyB = (*sideOf)(b);
      }
      return 0;
    }
  };
  TriggerTest test;
  test.world = this;
  test.now = &triggersNow;
  test.sideOf = &side;
  btBroadphasePairArray& pairs = broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
  // Copy: the test may not change the cache, but be safe against reallocation.
  std::vector<std::pair<btCollisionObject*, btCollisionObject*>> candidates;
  for (int i = 0; i < pairs.size(); ++i) {
    auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    if (!IsTriggerObject(a) && !IsTriggerObject(b)) continue;
    if (!PairAllowed(a, b)) continue;
    candidates.emplace_back(a, b);
  }
  for (auto& [a, b] : candidates) world_->contactPairTest(a, b, test);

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
  diff(triggerPairs_, triggersNow, EventType::TriggerEnter, EventType::TriggerStay, EventType::TriggerExit);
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
  std::vector<Ref<Behaviour>> targets;
  auto collect = [&](GameObject& go) {
    for (auto& comp : go.components())
      if (auto* b = dynamic_cast<Behaviour*>(comp.get())) targets.emplace_back(b);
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
  bool trigger = e.type == EventType::TriggerEnter || e.type == EventType::TriggerStay ||
                 e.type == EventType::TriggerExit;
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

// ---------------------------------------------------------------------------------------------
// 7. Queries

bool PhysicsWorldImpl::RayInternal(const btVector3& from, const btVector3& to, LayerMask mask,
                                   bool hitTriggers, const BodyRec* ignore, RayResult& out) {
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
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderRec* c = Resolve(r.m_collisionObject, child);
      if (!c || !(mask & LayerBit(c->collider->gameObject().layer())) || (c->trigger && !triggers))
        return m_closestHitFraction;
      if (r.m_hitFraction >= m_closestHitFraction && out->collider) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      out->collider = c;
      out->fraction = r.m_hitFraction;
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
  out = RayResult{};
  world_->rayTest(from, to, cb);
  return out.collider != nullptr;
}

bool PhysicsWorldImpl::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance,
                               LayerMask mask, QueryTriggerInteraction triggers) {
  if (!Finite(Bt(origin)) || !Finite(Bt(direction))) return false;
  Vector3 d = direction.normalized();
  if (d.sqrMagnitude() == 0 || !(maxDistance > 0)) return false;
  float length = std::min(maxDistance, Physics::kMaxRayLength);
  Prepare(false);
  RayResult r;
  if (!RayInternal(Bt(origin), Bt(origin + d * length), mask, UseTriggers(triggers), nullptr, r))
    return false;
  if (hit) {
    hit->distance = r.fraction * length;
    hit->point = origin + d * hit->distance;
    hit->normal = V(r.normal.length2() > 0 ? r.normal.normalized() : r.normal);
    hit->collider = r.collider->collider;
    hit->rigidbody = r.collider->body ? r.collider->body->rb : nullptr;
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
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(position)));

  struct Touching : btCollisionWorld::ContactResultCallback {
    LayerMask mask;
    bool triggers;
    const btCollisionObject* probe;
    std::unordered_set<ColliderRec*> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return QueryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers,
                          nullptr);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      if (cp.getDistance() > 0) return 0;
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
  for (auto& c : colliders_)
    if (cb.found.count(c.get())) {
      out.push_back(c->collider);
      if (firstOnly) break;
    }
  return out;
}

}  // namespace detail
}  // namespace engine
