#pragma once

#include <vector>

#include "engine/math/vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// One point where two colliders touch, as seen by the receiving side.
struct ContactPoint {
  Vector3 point;         // world position, halfway between the two surfaces
  Vector3 normal;        // unit vector from the other collider towards this one
  float separation = 0;  // distance between the surfaces; negative while they overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What OnCollisionEnter/Stay/Exit receive: the other side of the contact. The references are
// valid during the callback. The one a callback receives shows the world's own list of points;
// a copy keeps a list of its own, so a Collision kept past the callback still has its points.
class Collision {
 public:
  Collision(Collider& other, Rigidbody* otherBody, const std::vector<ContactPoint>& contacts,
            Vector3 relativeVelocity, Vector3 impulse)
      : collider_(&other),
        rigidbody_(otherBody),
        contacts_(&contacts),
        relativeVelocity_(relativeVelocity),
        impulse_(impulse) {}
  Collision(const Collision& o)
      : collider_(o.collider_),
        rigidbody_(o.rigidbody_),
        owned_(*o.contacts_),
        contacts_(&owned_),
        relativeVelocity_(o.relativeVelocity_),
        impulse_(o.impulse_) {}
  Collision& operator=(const Collision& o) {
    if (this == &o) return *this;
    collider_ = o.collider_;
    rigidbody_ = o.rigidbody_;
    owned_ = *o.contacts_;
    contacts_ = &owned_;
    relativeVelocity_ = o.relativeVelocity_;
    impulse_ = o.impulse_;
    return *this;
  }

  // The other collider.
  Collider& collider() const { return *collider_; }
  // The other collider's rigid body, or nullptr when it is static.
  Rigidbody* rigidbody() const { return rigidbody_; }
  // The other rigid body's object, or the other collider's object when it has no body.
  GameObject& gameObject() const;
  Transform& transform() const;
  // The touching points (empty on exit).
  const std::vector<ContactPoint>& contacts() const { return *contacts_; }
  int contactCount() const { return static_cast<int>(contacts_->size()); }
  const ContactPoint& GetContact(int index) const { return contacts_->at(static_cast<std::size_t>(index)); }
  // The other body's velocity minus this one's, metres per second, before the step's contact response.
  Vector3 relativeVelocity() const { return relativeVelocity_; }
  // Total impulse the contact applied in this step, newton-seconds, pushing this side away.
  Vector3 impulse() const { return impulse_; }

 private:
  Collider* collider_;
  Rigidbody* rigidbody_;
  std::vector<ContactPoint> owned_;  // copies only
  const std::vector<ContactPoint>* contacts_;
  Vector3 relativeVelocity_;
  Vector3 impulse_;
};

}  // namespace engine
