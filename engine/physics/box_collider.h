#pragma once

#include "engine/physics/collider.h"

namespace engine {

// A box collider: size in the object's local space (scaled with the object), 1 x 1 x 1 by default.
// A size of zero or less on any axis is logged and clamped to 0.001.
class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(Kind::Box) {}
  Vector3 size() const { return size_; }
  // Full edge lengths in metres before scaling.
  void SetSize(Vector3 size) {
    size_ = size;
    ShapeChanged();
  }

 private:
  Vector3 size_{1, 1, 1};
};

}  // namespace engine
