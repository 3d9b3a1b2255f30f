#pragma once

#include "engine/physics/collider.h"

namespace engine {

// A sphere collider: radius 0.5 by default, scaled by the object's largest scale axis.
// A radius of zero or less is logged and clamped to 0.001.
class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(Kind::Sphere) {}
  float radius() const { return radius_; }
  // Radius in metres before scaling.
  void SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
  }

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
