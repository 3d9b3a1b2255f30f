#include "engine/physics/detail/physics_world_impl.h"

// Rebuilding the Bullet side of the world after components joined, left or changed: which body
// each collider moves with, then shapes, bodies, objects of their own, and joints.

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine::detail {

namespace {

// Bullet multiplies the friction of both sides; this gives a combined 0.6 for two defaults.
constexpr float kFriction = 0.7745967f;

bool IsIdentity(const btTransform& t) {
  // The absolute value is needed because q and -q are the same rotation, so w may be near -1.
  return t.getOrigin().length2() < 1e-12f && std::fabs(t.getRotation().w()) > 1 - 1e-7f;
}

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

}  // namespace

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

  for (auto& b : bodies_) {
    bool idle = b->body && b->kinematic && b->solids.empty() && b->triggers.empty() && b->wheels.empty();
    if (idle)
      for (auto& j : joints_)
        if (j->a == b.get() || j->b == b.get()) idle = false;
    // While idle its change count is left as last synced, so the pose is taken again once it
    // is no longer idle. Each body gets one whole step after a rebuild.
    b->idle = idle;
    b->touched = true;
    // A joint needs both its bodies in Bullet's world.
    if (!b->body) continue;
    if (idle && b->inWorld) {
      world_->removeRigidBody(b->body.get());
      b->inWorld = false;
    } else if (!idle && !b->inWorld) {
      world_->addRigidBody(b->body.get(), btBroadphaseProxy::DefaultFilter,
                           b->solids.empty() ? 0 : btBroadphaseProxy::AllFilter);
      b->inWorld = true;
    }
  }

  graveyard_.clear();
  statics_.clear();
  for (auto& c : colliders_)
    if (!c->body && c->object) statics_.push_back(StaticEntry{c->transform, c->seenChange, c.get()});
  triggers_.Restructure(colliders_);
}

void PhysicsWorldImpl::BuildShape(ColliderRec& c) {
  if (c.shape) graveyard_.push_back(std::move(c.shape));
  Collider& col = *c.collider;
  c.trigger = col.isTrigger() && col.kind() != Collider::Kind::Wheel;
  ++c.builds;
  c.geom = OverlapShape{};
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
      c.geom.kind = OverlapShape::Kind::Box;
      c.geom.half = half;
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
      c.geom.kind = OverlapShape::Kind::Sphere;
      c.geom.radius = r;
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
      c.geom.kind = OverlapShape::Kind::Capsule;
      c.geom.radius = r;
      c.geom.halfHeight = cylinder / 2;
      c.geom.axis = dir;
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
    if (b.inWorld) world_->removeRigidBody(b.body.get());
    b.inWorld = false;
    b.body.reset();
  }
  b.compound.reset();
  b.empty.reset();
  b.solids.clear();
  b.triggers.clear();
  b.wheels.clear();
  for (auto& c : colliders_) {
    if (c->body != &b) continue;
    c->child = -1;
    if (c->collider->kind() == Collider::Kind::Wheel) {
      b.wheels.push_back(c.get());
    } else if (c->trigger) {
      b.triggers.push_back(c.get());
    } else {
      c->child = static_cast<int>(b.solids.size());
      b.solids.push_back(c.get());
    }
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
  // leave it out of its per-step work until the body is rebuilt with a collider, and out of
  // its world unless a joint names it (see Rebuild).
  const bool touchesNothing = b.kinematic && b.solids.empty() && b.triggers.empty() && b.wheels.empty();
  if (touchesNothing) b.body->forceActivationState(ISLAND_SLEEPING);
  b.body->setUserIndex(kRoleBody);
  b.body->setUserPointer(&b);
  if (!touchesNothing) {
    world_->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter,
                         b.solids.empty() ? 0 : btBroadphaseProxy::AllFilter);
    b.inWorld = true;
  }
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
  // Bullet refreshes the bounds of every awake object in each step. This object only moves when
  // the world places it (SyncTransforms for a static collider, PlaceCarried for a carried
  // trigger), which refreshes its bounds then; asleep, the step leaves it alone. Nothing wakes
  // it: it is never part of an island, and static and kinematic objects only wake when forced.
  obj->forceActivationState(ISLAND_SLEEPING);
  ++c.builds;
  world_->addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  c.object = std::move(obj);
  c.seenChange = c.collider->transform().changeCount();
}

// Leaves the frames alone, so a joint rebuilt for a new limit still measures from its original
// pose.
void PhysicsWorldImpl::DropConstraint(JointRec& j) {
  if (!j.constraint) return;
  world_->removeConstraint(j.constraint.get());
  j.constraint.reset();
}

void PhysicsWorldImpl::BuildJoint(JointRec& j) {
  ConfigurableJoint& joint = *j.joint;
  // Cleared even when the joint cannot be built. Rebuild marks it again once its own or its
  // connected body appears, because a or b then differs.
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

  // Frames are taken once and reused by later rebuilds; taking them anew would turn the present
  // offset into the rest pose.
  if (!j.framesSet) {
    Vector3 x = joint.axis().normalized();
    if (x.sqrMagnitude() == 0) x = Vector3::right();
    Vector3 z = Vector3::Cross(x, joint.secondaryAxis()).normalized();
    // A zero cross product means the two axes are parallel or the second is zero. Any
    // perpendicular will do then: up serves as helper unless x is nearly vertical, where right is
    // used.
    if (z.sqrMagnitude() == 0)
      z = Vector3::Cross(x, std::fabs(x.y) < 0.9f ? Vector3::up() : Vector3::right()).normalized();
    Vector3 y = Vector3::Cross(z, x);
    Quaternion frame = Quaternion::LookRotation(z, y);
    const Transform& ta = joint.transform();
    // ObjectPose carries no scale, so it is applied to the anchor here: (0, 2, 0) under scale 0.5
    // lies 1 m up.
    j.frameA = btTransform(Bt(frame), Bt(Vector3::Scale(joint.anchor(), ta.lossyScale())));
    btTransform poseB = j.b ? ObjectPose(j.b->rb->transform()) : btTransform::getIdentity();
    // The same world pose as frameA, seen from the connected object or the world, so the joint
    // starts with no error.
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
    // The one-body constructor derives the world frame from where the body is now. The stored
    // frame replaces it, so a rebuild after the body has moved keeps the original attachment
    // point.
    c->setFrames(j.frameB, inA);
  }
  for (int axis = 0; axis < 6; ++axis) {
    ConfigurableJointMotion m = joint.motion_[axis];
    if (m == ConfigurableJointMotion::Free) {
      // Bullet reads a lower limit above the upper one as a free axis, and equal limits as a
      // locked one.
      c->setLimit(axis, 1, -1);
    } else if (m == ConfigurableJointMotion::Locked) {
      c->setLimit(axis, 0, 0);
    } else if (axis < 3) {
      float l = std::fabs(joint.linearLimit_.limit);
      c->setLimit(axis, -l, l);
    } else if (axis == 3) {
      float lo = joint.lowAngularXLimit_.limit * Mathf::Deg2Rad,
            hi = joint.highAngularXLimit_.limit * Mathf::Deg2Rad;
      // Sorting matters because swapped limits would read as free: low 30 and high -10 become -10
      // to 30 degrees.
      c->setLimit(axis, std::min(lo, hi), std::max(lo, hi));
    } else {
      float l =
          std::fabs(axis == 4 ? joint.angularYLimit_.limit : joint.angularZLimit_.limit) * Mathf::Deg2Rad;
      c->setLimit(axis, -l, l);
    }
  }
  // Firmer than Bullet's default error correction, so a locked anchor does not visibly drift.
  for (int axis = 0; axis < 6; ++axis) c->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
  // Bullet's flag means "disable collisions between the linked bodies", hence the negation.
  world_->addConstraint(c.get(), !joint.enableCollision_);
  j.constraint = std::move(c);
}

}  // namespace engine::detail
