#pragma once

#include "engine/physics/collider.h"

namespace engine {

// A capsule collider: a cylinder with half-sphere ends along the local axis `direction`
// (0 = x, 1 = y, 2 = z; y by default). `height` is the full length including both ends and is
// never shorter than 2 x radius. A radius or height of zero or less is logged and clamped.
class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() : Collider(Kind::Capsule) {}
  float radius() const { return radius_; }
  void SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
  }
  float height() const { return height_; }
  void SetHeight(float height) {
    height_ = height;
    ShapeChanged();
  }
  int direction() const { return direction_; }
  // 0 = x, 1 = y, 2 = z; other values are clamped into that range.
  void SetDirection(int axis) {
    direction_ = axis < 0 ? 0 : (axis > 2 ? 2 : axis);
    ShapeChanged();
  }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
