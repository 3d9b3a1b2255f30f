#include "engine/physics/detail/physics_world_impl.h"

// One physics step: transforms in (kinematic bodies, moved static colliders, carried triggers),
// forces, wheels and joint drives, one Bullet step of exactly dt, transforms out, then reports.

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace engine::detail {

namespace {

bool SameScale(Vector3 a, Vector3 b) {
  return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}
bool NearPose(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > 1e-8f) return false;
  return std::fabs(a.getRotation().dot(b.getRotation())) > 1 - 1e-6f;
}

// Bullet damps by (1 - d)^dt per step; this gives a factor of 1 - drag * dt per step.
float DampingFor(float drag, float dt) {
  // The negated tests also send NaN to zero damping.
  if (!(drag > 0) || !(dt > 0)) return 0;
  float f = 1 - drag * dt;
  if (f <= 0) return 1;
  // With drag 1 and dt 0.02, f is 0.98 and the result is 1 - 0.98^50, about 0.636; Bullet raises
  // the remaining 0.364 to the power 0.02 and gets 0.98 back.
  return 1 - std::pow(f, 1 / dt);
}

}  // namespace

// The first rebuild gives SyncTransforms up-to-date records to work on. The sync may itself find
// rescaled or re-parented colliders, hence the second one. Carried triggers come last because they
// are placed from the final body poses.
void PhysicsWorldImpl::Prepare(bool stepping) {
  if (structureDirty_) Rebuild();
  SyncTransforms(stepping);
  if (structureDirty_) Rebuild();
  PlaceCarried();
}

void PhysicsWorldImpl::SyncTransforms(bool stepping) {
  for (auto& bp : bodies_) {
    BodyRec& b = *bp;
    if (!b.body || (b.idle && !b.touched)) continue;
    Rigidbody& rb = *b.rb;
    Transform& t = *b.transform;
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
      if (b.inWorld) world_->updateSingleAabb(b.body.get());
    } else if (!b.idle && t.changeCount() != b.seenChange) {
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
        const Transform& ct = *c->transform;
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
  for (StaticEntry& s : statics_) {
    unsigned long long cc = s.transform->changeCount();
    if (cc == s.seenChange) continue;
    s.seenChange = cc;
    ColliderRec& c = *s.rec;
    const Transform& ct = *s.transform;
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
    triggers_.StaticMoved(c);
  }
}

// Trigger colliders carried by a body follow the body's pose.
void PhysicsWorldImpl::PlaceCarried() {
  for (auto& bp : bodies_) {
    BodyRec& b = *bp;
    if (!b.body || b.triggers.empty()) continue;
    // This is the object's pose, not the centre of mass, because c->local was measured from the
    // object.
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
    if (!body || (b.idle && !b.touched)) continue;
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

// Wheels add forces, which leave velocities alone until the step, so each wheel of a body reads
// the same motion whatever the order.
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
  // The ray ends where the bottom of a fully extended wheel would be.
  float reach = travel + r;
  btVector3 from = Bt(attach), to = Bt(attach - up * reach);
  RayResult ray;
  bool grounded = RayInternal(from, to, Physics::AllLayers, false, &b, ray);

  btRigidBody* body = b.body.get();
  const bool dynamic = !b.kinematic;
  int wheelCount = 0;
  for (ColliderRec* o : b.wheels)
    if (o) ++wheelCount;
  // A 1200 kg body on four wheels gives each 300 kg. A kinematic body gets 0 and is never pushed,
  // though its wheels still report contact.
  const float share = dynamic ? b.rb->mass_ / static_cast<float>(std::max(1, wheelCount)) : 0.0f;
  auto pointVelocity = [](btRigidBody* rbody, const btVector3& p) {
    return rbody->getVelocityInLocalPoint(p - rbody->getCenterOfMassPosition());
  };
  float omega = w.angularVelocity_;

  if (grounded) {
    // With travel 0.3 and radius 0.5, reach is 0.8; a hit at fraction 0.75 gives d 0.6, length 0.1
    // and compression 0.2.
    float d = ray.fraction * reach;
    float length = Mathf::Clamp(d - r, 0.0f, travel);
    float compression = travel - length;
    btVector3 point = from.lerp(to, ray.fraction);
    btVector3 n = ray.normal.length2() > 0 ? ray.normal.normalized() : Bt(up);
    // Speeds are taken relative to the ground, so a wheel standing on a moving body does not count
    // as sliding.
    btVector3 groundVelocity(0, 0, 0);
    if (ray.collider && ray.collider->body && ray.collider->body->body)
      groundVelocity = pointVelocity(ray.collider->body->body.get(), point);
    btVector3 attachVelocity = dynamic ? pointVelocity(body, from) : btVector3(0, 0, 0);
    // Positive while the attachment point closes in on the ground, so the damper then adds to the
    // force.
    float compressionSpeed = -(attachVelocity - groundVelocity).dot(Bt(up));
    JointSpring s = w.suspensionSpring_;
    float rest = Mathf::Clamp01(s.targetPosition) * travel;
    // With a share of 300 kg, gravity 10, spring 35000, rest 0.15 and compression 0.2, a still
    // wheel pushes 3000 + 1750 = 4750.
    float force =
        share * gravity_.magnitude() + s.spring * (compression - rest) + s.damper * compressionSpeed;
    // Compression is clamped to travel, so the spring term alone would stop growing here.
    if (d < r) force += 5 * s.spring * (r - d);  // past full compression: a stiff stop
    // Suspension pushes but never pulls, and a non-finite result becomes no force.
    force = std::max(0.0f, Finite(force) ? force : 0.0f);
    btVector3 centre = Bt(attach - up * length);
    if (dynamic && force > 0) body->applyForce(Bt(up) * force, centre - body->getCenterOfMassPosition());

    Vector3 wheelForward = (q * Quaternion::AngleAxis(w.steerAngle_, Vector3::up())) * Vector3::forward();
    Vector3 fwd = Vector3::ProjectOnPlane(wheelForward, V(n)).normalized();
    Vector3 side = Vector3::Cross(V(n), fwd);
    float longitudinal = 0, lateral = 0, longSlip = 0, sideSlip = 0, rollSpeed = 0;
    // When the wheel's forward lies along the ground normal there is no rolling direction; tyre
    // forces and slips stay zero while the suspension still acts.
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
        // The brake asks for the force that stops the wheel within this step, up to its limit.
        // With massAlong 300, dt 0.02 and a limit of 3000, a speed of 2 would need 30000, so it
        // drops by 0.2; a speed of 0.1 needs 1500 and ends at zero.
        longitudinal += Mathf::Clamp(-after * massAlong / dt, -brake, brake);
        lateral = -slide * massSide / dt;
      }
      float total = std::sqrt(longitudinal * longitudinal + lateral * lateral);
      if (total > force) {
        // Both parts shrink by one factor, which keeps the direction: 3000 along and 4000 sideways
        // under a load of 2500 become 1500 and 2000.
        float k = total > 0 ? force / total : 0;
        longitudinal *= k;
        lateral *= k;
      }
      // The reported slips are shares of the available grip from -1 to 1, not speeds.
      longSlip = force > 0 ? Mathf::Clamp(longitudinal / force, -1.0f, 1.0f) : 0;
      sideSlip = force > 0 ? Mathf::Clamp(lateral / force, -1.0f, 1.0f) : 0;
      if (dynamic)
        body->applyForce(Bt(fwd * longitudinal + side * lateral), point - body->getCenterOfMassPosition());
    }
    // On the ground the spin follows the rolling speed, replacing whatever the wheel had in the
    // air.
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
    // A brake step larger than the remaining spin stops the wheel instead of reversing it.
    omega = std::fabs(omega) <= brakeStep ? 0.0f : omega - (omega > 0 ? brakeStep : -brakeStep);
    w.grounded_ = false;
    w.suspensionLength_ = travel;
    w.hit_ = {};
  }
  // Spin carries over to the next step, so one bad value would otherwise stay for good.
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
    // Without a second body the joint holds to the world, which counts as unrotated and still.
    btRigidBody* B = j.b ? j.b->body.get() : nullptr;
    bool bDynamic = j.b && !j.b->kinematic;

    btQuaternion qA = A->getWorldTransform().getRotation();
    btQuaternion qB = B ? B->getWorldTransform().getRotation() : btQuaternion::getIdentity();
    btQuaternion target = Bt(joint.targetRotation_).normalized();
    // Solves qA * frameA = qB * frameB * inverse(target) for qA; with an identity target the two
    // joint frames line up.
    btQuaternion desired = qB * j.frameB.getRotation() * target.inverse() * j.frameA.getRotation().inverse();
    btQuaternion e = desired * qA.inverse();
    // e and -e are the same rotation; a non-negative w picks the short way, so 350 degrees becomes
    // 10 the other way.
    if (e.w() < 0) e = -e;
    btVector3 axis(e.x(), e.y(), e.z());
    float s = axis.length();
    // s is the sine of half the angle; below 1e-6 the axis is too short to normalise and the joint
    // counts as on target.
    float angle = s > 1e-6f ? 2 * std::atan2(s, e.w()) : 0.0f;
    btVector3 wRel = A->getAngularVelocity() - (B ? B->getAngularVelocity() : btVector3(0, 0, 0));
    btVector3 dir;
    // On target there is no error axis, so the damper works along the remaining spin; with no spin
    // either, nothing is left to do.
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
    // Spring and damper are evaluated at the end of the step, where the angle left is angle - dt *
    // alongNew. From rest with k 1e6, c 10, invI 1, dt 0.02 and angle 0.5 this gives 10000 /
    // 401.2, about 24.9, which turns the body just under 0.5 instead of far past it.
    float alongNew = (along + dt * k * angle * invI) / (1 + dt * c * invI + dt * dt * k * invI);
    btVector3 impulse = dir * ((alongNew - along) / invI);
    btVector3 across = wRel - dir * along;
    // Spin across the error axis meets only the damper, solved the same implicit way.
    impulse += across * ((1 / (1 + dt * c * invI) - 1) / invI);
    float maxImpulse = std::max(0.0f, drive.maximumForce) * dt;
    float len = impulse.length();
    if (!Finite(len)) continue;
    // The drive's limit is per unit of time, so it is scaled by dt; shortening the whole vector
    // keeps its direction.
    if (len > maxImpulse) impulse *= maxImpulse / len;
    A->applyTorqueImpulse(impulse);
    // The opposite impulse keeps the pair's angular momentum. Impulses change velocities at once,
    // so later joints in the loop already see them.
    if (bDynamic) B->applyTorqueImpulse(-impulse);
  }
}

void PhysicsWorldImpl::WriteBack() {
  // Parents before children: writing a parent's pose moves its children's transforms, so a
  // body below another body is written after it and keeps the pose Bullet gave it.
  std::vector<std::pair<int, BodyRec*>>& order = writeOrder_;
  order.clear();
  for (auto& bp : bodies_) {
    // Bullet never moves a kinematic body; only its velocities are read back below. An idle
    // body's stay what they were (Bullet does not compute them while it sleeps).
    if (bp->kinematic && bp->body) {
      if (bp->idle && !bp->touched) continue;
      bp->touched = false;
      bp->rb->velocity_ = V(bp->body->getLinearVelocity());
      bp->rb->angularVelocity_ = V(bp->body->getAngularVelocity());
      continue;
    }
    int depth = 0;
    for (const Transform* t = bp->transform->parent(); t; t = t->parent()) ++depth;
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
      Transform& t = *b.transform;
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
  // The step's reports go out from a list kept between steps (no allocation once it is large
  // enough); taken out of the member while delivering, so a step started by a callback has its own.
  std::vector<Event> events;
  std::vector<ContactPoint> points;
  events.swap(stepEvents_);
  points.swap(stepPoints_);
  events.clear();
  points.clear();
  Detect(events, points);
  Deliver(events, &points);
  events.clear();
  points.clear();
  stepEvents_.swap(events);
  stepPoints_.swap(points);
}

}  // namespace engine::detail
