#pragma once

// Internal to engine/physics: the Bullet world behind PhysicsWorld. Only engine/physics sources
// include this header; nothing outside the folder sees a Bullet type.
//
// The world's methods are spread over one source per concern:
//   physics_world.cpp     the facade, the world's construction, pair filters, records
//   physics_build.cpp     rebuilding shapes, bodies, own objects and joints
//   physics_step.cpp      the step: transforms in, wheels, joint drives, simulate, transforms out
//   physics_contacts.cpp  triggers and contacts: detection and delivery
//   physics_triggers.cpp  which trigger pairs overlap (detail/trigger_pairs.h)
//   physics_overlap.cpp   exact overlap tests of two shapes (detail/overlap.h)
//   physics_queries.cpp   ray casts and overlap tests
//
// Sections of this header:
//   1. Records: what the world keeps per collider, body and joint
//   2. PhysicsWorldImpl
//   3. Conversions and small helpers shared by those sources

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/detail/overlap.h"
#include "engine/physics/detail/trigger_pairs.h"
#include "engine/physics/physics.h"

class btGeneric6DofSpring2Constraint;

namespace engine {
class Behaviour;
class Collider;
class GameObject;
class Rigidbody;
class WheelCollider;
class ConfigurableJoint;
}  // namespace engine

namespace engine::detail {

class PhysicsWorldImpl;
struct BodyRec;

// ---------------------------------------------------------------------------------------------
// 1. Records

// Tags on Bullet objects (user index) saying which record the user pointer is.
enum : int { kRoleBody = 1, kRoleCollider = 2 };

// The behaviours that hear a collider's reports: those of its object and, when different, of
// its rigid body's object, in component order, each with the physics callbacks it overrides
// (calling the others would do nothing). Kept until either object's components change or the
// collider moves with another body, so a report costs no walk over the components.
struct Receivers {
  struct Entry {
    Ref<Behaviour> behaviour;
    unsigned callbacks = 0;
  };
  std::vector<Entry> list;
  const GameObject* bodyObject = nullptr;  // the body's object when it differs, as built
  std::uint64_t selfVersion = 0;           // componentsVersion() of each object as built (0: never)
  std::uint64_t bodyVersion = 0;
  unsigned heard = 0;  // every callback some entry overrides
  int inUse = 0;       // deliveries walking the list now
};

struct ColliderRec {
  PhysicsWorldImpl* world = nullptr;
  Collider* collider = nullptr;
  Ref<Collider> ref;                     // the collider, read as null once it is gone
  const Transform* transform = nullptr;  // the collider's, which never changes
  std::uint64_t id = 0;
  std::unique_ptr<btCollisionShape> shape;         // null for wheels
  std::unique_ptr<btCollisionObject> object;       // static colliders and triggers have their own object
  BodyRec* body = nullptr;                         // the body it moves with
  btTransform local = btTransform::getIdentity();  // pose relative to the body's object frame
  Vector3 builtScale{1, 1, 1};
  float volume = 0;
  OverlapShape geom;    // the shape as built, for trigger tests (pose kept by the trigger pairs)
  TriggerProxy proxy;   // its place among the trigger pairs
  int child = -1;       // index among its body's solids (the compound child), or -1
  unsigned builds = 0;  // incremented whenever its shape or own object is built
  unsigned long long seenChange = ~0ull;
  bool trigger = false;  // as built
  bool dirty = true;
  bool warned = false;
  Receivers receivers;
};

struct BodyRec {
  PhysicsWorldImpl* world = nullptr;
  Rigidbody* rb = nullptr;
  Transform* transform = nullptr;  // the body's, which never changes
  std::uint64_t id = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> empty;
  std::vector<ColliderRec*> solids;    // in shape order (compound child index)
  std::vector<ColliderRec*> triggers;  // trigger colliders carried along
  std::vector<ColliderRec*> wheels;
  btTransform com = btTransform::getIdentity();  // body frame relative to the object frame
  unsigned long long seenChange = ~0ull;
  Vector3 preVelocity{};
  float dampingDrag = -1, dampingAngular = -1, dampingDt = -1;
  bool kinematic = false;
  bool dirty = true;
  // Kinematic, without colliders and without joints: nothing reads its pose in Bullet (it has
  // no shape, pairs with nothing, and no joint measures it), so the step does not copy its
  // transform there; its pose is taken again when it stops being idle or is rebuilt. Such a
  // body stays out of Bullet's world (its per-step loops and broadphase trees) until a joint
  // names it; inWorld says whether Bullet's world holds it.
  bool idle = false;
  bool inWorld = false;
  // Its velocity, forces or moves were set since the last step: an idle body is skipped by the
  // step only while untouched (its values then already are what the step would set again).
  bool touched = true;
};

struct JointRec {
  PhysicsWorldImpl* world = nullptr;
  ConfigurableJoint* joint = nullptr;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  BodyRec* a = nullptr;
  BodyRec* b = nullptr;
  Rigidbody* connected = nullptr;                   // as built
  btTransform frameA = btTransform::getIdentity();  // in the joint object's frame
  btTransform frameB = btTransform::getIdentity();  // in the connected object's frame, or world
  bool framesSet = false;
  bool dirty = true;
  bool warned = false;
};

// ---------------------------------------------------------------------------------------------
// 2. PhysicsWorldImpl

class PhysicsWorldImpl {
 public:
  PhysicsWorldImpl();
  ~PhysicsWorldImpl();

  void Add(Collider& c);
  // Leaves the world; the pairs it was in end with Exit reports unless deliver is false.
  void Remove(Collider& c, bool deliver = true);
  void Changed(Collider& c);
  void Add(Rigidbody& rb);
  void Remove(Rigidbody& rb);
  void Changed(Rigidbody& rb);
  void Add(ConfigurableJoint& j);
  void Remove(ConfigurableJoint& j);
  // framesToo: the joint frames are taken again from the current poses.
  void Changed(ConfigurableJoint& j, bool framesToo);
  // The registered Rigidbody a collider moves with: the nearest one on its object or above it.
  static Rigidbody* FindOwner(const Collider& c);

  void Step(float dt);
  // Rebuilds what changed since the last step (shapes, bodies, joints) without stepping, so that
  // values derived from the colliders (a body's centre of mass) can be read before the first step.
  void RefreshStructure() {
    if (structureDirty_) Rebuild();
  }

  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, LayerMask mask,
               QueryTriggerInteraction triggers);
  std::vector<Collider*> OverlapSphere(Vector3 position, float radius, LayerMask mask,
                                       QueryTriggerInteraction triggers, bool firstOnly);

  Vector3 gravity() const { return gravity_; }
  void SetGravity(Vector3 g);
  bool queriesHitTriggers = false;
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool LayersIgnored(int a, int b) const;

  std::int64_t steps() const { return steps_; }
  int bodyCount() const { return static_cast<int>(bodies_.size()); }
  int colliderCount() const { return static_cast<int>(colliders_.size()); }
  int jointCount() const { return static_cast<int>(joints_.size()); }

  // Used by the Bullet callbacks.
  struct ObjectInfo {
    BodyRec* body = nullptr;          // the body the object moves with
    ColliderRec* collider = nullptr;  // set for an object of its own
    bool trigger = false;
    bool dynamic = false;
    int layer = 0;
  };
  static ObjectInfo Classify(const btCollisionObject* o);
  bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
  static bool IsTriggerObject(const btCollisionObject* o);
  // Whether a trigger pair of these two colliders may report (the rules of PairAllowed).
  bool TriggerPairAllowed(const ColliderRec& a, const ColliderRec& b) const;
  // The collider's world pose as Bullet has it now (its own object, or its body's compound child).
  static btTransform PoseOf(const ColliderRec& c);
  // The collider behind a Bullet object and a compound child index (-1 when not a compound).
  static ColliderRec* Resolve(const btCollisionObject* o, int childIndex);

 private:
  // A reported pair. Its records stay valid while it is listed: a collider leaving the world
  // ends its pairs first.
  struct PairState {
    std::uint64_t serial = 0;
    ColliderRec* recA = nullptr;  // the collider of key.a
    ColliderRec* recB = nullptr;
    Ref<Rigidbody> bodyA, bodyB;
  };
  // One point of a solid contact found in this step, before the points are grouped by pair.
  struct RawContact {
    PairKey key;
    std::uint32_t order;  // the point's place in the manifolds, kept within a pair
    ColliderRec* a;       // the collider of key.a
    ColliderRec* b;
    ContactPoint point;  // oriented towards a
    Vector3 impulseOnA;
  };
  // A solid pair touching in this step: its points are a range of the step's point list.
  struct ContactNow {
    PairKey key;
    ColliderRec* a;
    ColliderRec* b;
    std::uint32_t firstPoint, pointCount;
    Vector3 impulseOnA, velocityA, velocityB;
  };
  enum class EventType {
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    CollisionEnter,
    CollisionStay,
    CollisionExit
  };
  // A report to deliver. Enter and Stay read the pair's bodies from the pair, which must
  // still be listed with the same serial; an Exit carries the bodies of the ended pair. The
  // records stay valid until the delivery ends (records removed meanwhile are retired, not freed).
  struct Event {
    Event(EventType t, PairKey k, std::uint64_t s, ColliderRec* a, ColliderRec* b)
        : type(t), key(k), serial(s), recA(a), recB(b) {}
    EventType type;
    PairKey key;
    std::uint64_t serial;
    ColliderRec* recA;
    ColliderRec* recB;
    Ref<Rigidbody> bodyA, bodyB;                   // exits only
    std::uint32_t firstPoint = 0, pointCount = 0;  // solid contacts: the points in the step's list
    Vector3 impulseOnA{}, velocityA{}, velocityB{};
  };

  // Joining, leaving and changing, the same for the three kinds of record. Enlist answers
  // whether the component joined now (false: it was in the world already); MarkChanged whether
  // it is in the world.
  template <class Rec, class Component>
  bool Enlist(std::vector<std::unique_ptr<Rec>>& list, Component& c, Component* Rec::*owner);
  template <class Rec, class Component>
  static void Delist(std::vector<std::unique_ptr<Rec>>& list, Component& c);
  template <class Component>
  bool MarkChanged(Component& c);

  void Prepare(bool stepping);
  void Rebuild();
  void BuildShape(ColliderRec& c);
  void BuildBody(BodyRec& b);
  void BuildStandalone(ColliderRec& c);
  void BuildJoint(JointRec& j);
  void DropConstraint(JointRec& j);
  void SyncTransforms(bool stepping);
  void PlaceCarried();
  void ApplyInputs(float dt);
  void RunWheels(float dt);
  void RunWheel(BodyRec& b, ColliderRec& c, float dt);
  void RunDrives(float dt);
  void WriteBack();
  void Detect(std::vector<Event>& events, std::vector<ContactPoint>& points);
  void DetectContacts(std::vector<ContactPoint>& points);
  // Delivers the reports in order; points holds the solid contacts' points the events name.
  void Deliver(std::vector<Event>& events, const std::vector<ContactPoint>* points);
  void DeliverOne(const Event& e, const std::vector<ContactPoint>* points);
  void DeliverSide(ColliderRec& self, Rigidbody* selfBody, ColliderRec& other, Rigidbody* otherBody,
                   const Event& e, const std::vector<ContactPoint>* points, bool sideA);
  Receivers& ReceiversOf(ColliderRec& c, Rigidbody* body);
  void EndPairsOf(ColliderRec& c, std::vector<Event>& exits);
  struct RayResult {
    ColliderRec* collider = nullptr;
    float fraction = 1;
    btVector3 normal{0, 1, 0};
  };
  bool RayInternal(const btVector3& from, const btVector3& to, LayerMask mask, bool hitTriggers,
                   const BodyRec* ignore, RayResult& out);
  bool UseTriggers(QueryTriggerInteraction q) const {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
  }

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;

  std::vector<std::unique_ptr<ColliderRec>> colliders_;  // in the order they joined
  std::vector<std::unique_ptr<BodyRec>> bodies_;
  std::vector<std::unique_ptr<JointRec>> joints_;
  // The static colliders with an object of their own, in joining order, beside the transform
  // and change count each step compares: a step that moves none of them reads nothing else.
  struct StaticEntry {
    const Transform* transform;
    unsigned long long seenChange;
    ColliderRec* rec;
  };
  std::vector<StaticEntry> statics_;
  std::vector<std::unique_ptr<btCollisionShape>>
      graveyard_;  // shapes a compound may still name until rebuilt
  bool structureDirty_ = false;

  TriggerPairs triggers_;                      // what overlaps now
  std::map<PairKey, PairState> triggerPairs_;  // what was reported
  std::map<PairKey, PairState> contactPairs_;
  std::uint64_t serial_ = 0;
  // Scratch kept between steps so that a step allocates nothing once they are large enough.
  std::vector<Event> stepEvents_;
  std::vector<ContactPoint> stepPoints_;
  std::vector<RawContact> rawContacts_;
  std::vector<ContactNow> contactsNow_;
  std::vector<std::pair<int, BodyRec*>> writeOrder_;
  std::deque<std::vector<ContactPoint>> collisionPoints_;  // what a Collision shows, per nested delivery
  std::size_t collisionDepth_ = 0;
  std::size_t deliveryDepth_ = 0;
  // What a delivery may still walk: records of colliders that left the world and receiver
  // lists replaced meanwhile. Freed when the outermost delivery ends.
  std::vector<std::unique_ptr<ColliderRec>> retired_;
  std::vector<std::vector<Receivers::Entry>> retiredReceivers_;
  std::int64_t steps_ = 0;
  float lastDt_ = 0.02f;
  Vector3 gravity_{0, -9.81f, 0};
  std::uint32_t ignoreLayers_[32] = {};
};

// ---------------------------------------------------------------------------------------------
// 3. Conversions and small helpers

constexpr float kMinSize = 0.001f;

inline btVector3 Bt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion Bt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vector3 V(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion Q(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

inline btTransform ObjectPose(const Transform& t) { return btTransform(Bt(t.rotation()), Bt(t.position())); }
inline btTransform ColliderPose(const Collider& c) {
  const Transform& t = c.transform();
  return btTransform(Bt(t.rotation()), Bt(t.TransformPoint(c.center())));
}
inline btTransform BodyObjectPose(const BodyRec& b) { return b.body->getWorldTransform() * b.com.inverse(); }

inline bool Finite(float f) { return std::isfinite(f); }
inline bool Finite(const btVector3& v) { return Finite(v.x()) && Finite(v.y()) && Finite(v.z()); }
inline bool Finite(const btTransform& t) {
  btQuaternion q = t.getRotation();
  return Finite(t.getOrigin()) && Finite(q.x()) && Finite(q.y()) && Finite(q.z()) && Finite(q.w());
}

inline std::string Text(float f) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}
inline std::string Text(Vector3 v) { return "(" + Text(v.x) + ", " + Text(v.y) + ", " + Text(v.z) + ")"; }

inline float Positive(float v) { return (Finite(v) && v > kMinSize) ? v : kMinSize; }

inline std::uint32_t LayerBit(int layer) { return 1u << (layer & 31); }

}  // namespace engine::detail
