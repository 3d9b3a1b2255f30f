#pragma once

#include <cmath>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

namespace detail {
class Lifecycle;
}

// Position, rotation and scale of a game object, relative to its parent. Every object has one.
// World values are computed from the parent chain on demand and kept until this transform or an
// ancestor changes: a change marks the transform and its whole subtree out of date, once (a
// subtree already out of date is not walked again).
class Transform : public Component {
 public:
  Vector3 position() const;
  void SetPosition(Vector3 worldPosition);
  Quaternion rotation() const;
  void SetRotation(Quaternion worldRotation);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  // Product of the local scales up the chain (rotation ignored).
  Vector3 lossyScale() const;

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  // Moves by offset, in world space (or in local axes when relativeToSelf).
  void Translate(Vector3 offset, bool relativeToSelf = false);
  // Rotates by Euler degrees about the local axes (or world axes when inWorldSpace).
  void Rotate(Vector3 eulerDegrees, bool inWorldSpace = false);
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  // Turns so that forward points at target.
  void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }

  Transform* parent() const { return parent_; }
  // Re-parents; keeps the world pose when worldPositionStays, else keeps the local values.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  Transform& root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& GetChild(int index) const { return *children_.at(index); }
  const std::vector<Transform*>& children() const { return children_; }
  // Direct child by name, or a path "a/b".
  Transform* Find(std::string_view name) const;
  bool IsChildOf(const Transform& other) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();

  // Differs from every value it returned before once this transform or an ancestor changed
  // since (cheap change detection: compare with the value seen last time).
  unsigned long long changeCount() const;

  // Changes whenever any transform anywhere that has children or components of its own gets
  // another parent, so that caches of what lies above an object (its ancestors' components) know
  // when to look again.
  static unsigned long long hierarchyVersion() { return hierarchyVersion_; }

 private:
  friend class GameObject;
  friend class detail::Lifecycle;
  void Touch() { Invalidate(); }
  // Marks the world values of this transform and its subtree out of date.
  void Invalidate();
  // Brings the world values up to date (the parent's first).
  void Refresh() const {
    if (worldStale_) Recompute();
  }
  void Recompute() const;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  // World values as of the last Refresh. Invariant: a stale transform has only stale descendants.
  mutable Vector3 worldPosition_{};
  mutable Quaternion worldRotation_{};
  mutable Vector3 worldScale_{1, 1, 1};
  mutable bool worldStale_ = true;
  unsigned long long changes_ = 0;  // incremented each time the world values go out of date
  static inline unsigned long long hierarchyVersion_ = 1;
};

}  // namespace engine
