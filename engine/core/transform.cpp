/*
 * Keeps each object's local position, rotation and scale, and derives world values from them
 * through the parent chain. Setters for world values convert to local ones, and a local change
 * ends in Touch. World values are cached: Invalidate marks a subtree stale, and the next read
 * recomputes through Recompute, parents first. SetParent also keeps the child lists, the owning
 * scenes and the lifecycle in step with the new hierarchy.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/detail/lifecycle.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

namespace {
// Divides per axis, giving 0 on an axis with zero scale, so a flattened parent does not put
// infinities or NaN into local values.
Vector3 SafeInverseScale(Vector3 v, Vector3 s) {
  auto inv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {inv(v.x, s.x), inv(v.y, s.y), inv(v.z, s.z)};
}
}  // namespace

Vector3 Transform::TransformPoint(Vector3 local) const {
  // Scale, then rotation, then offset: with position (1,0,0), no rotation and scale 2, the local
  // point (1,0,0) lands at (3,0,0) in the parent's space.
  Vector3 p = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  // Undoes the ancestors first, outermost to innermost, then this transform's own steps in
  // reverse: 3 - 1 = 2, and 2 / 2 gives back 1.
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  return SafeInverseScale(Quaternion::Inverse(localRotation_) * (p - localPosition_), localScale_);
}

void Transform::Invalidate() {
  // Stopping here relies on a stale transform never having a fresh descendant. Recompute keeps
  // that true by refreshing the parent before it clears the flag.
  if (worldStale_) return;  // its subtree is stale already
  worldStale_ = true;
  ++changes_;
  for (Transform* c : children_) c->Invalidate();
}

// The same arithmetic as walking the chain for each value, so cached and fresh values are equal
// to the last bit: the rotation and scale build on the parent's, the position is the parent
// chain's TransformPoint of the local position.
void Transform::Recompute() const {
  if (parent_) {
    // The parent's cached rotation and scale are read directly below, so they must be current
    // first.
    parent_->Refresh();
    worldPosition_ = parent_->TransformPoint(localPosition_);
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldStale_ = false;
}

Vector3 Transform::position() const {
  Refresh();
  return worldPosition_;
}

void Transform::SetPosition(Vector3 w) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(w) : w); }

Quaternion Transform::rotation() const {
  Refresh();
  return worldRotation_;
}

void Transform::SetRotation(Quaternion q) {
  // World rotation is parent * local, so the parent's inverse goes on the left.
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::lossyScale() const {
  Refresh();
  return worldScale_;
}

void Transform::SetLocalPosition(Vector3 p) {
  // A rejected value leaves the old position in place; stored, a NaN would spread to every
  // descendant's world position.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
    Debug::LogError("Ignored a non-finite position for '" + gameObject().name() + "'");
    return;
  }
  localPosition_ = p;
  Touch();
}

void Transform::SetLocalRotation(Quaternion q) {
  if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) {
    Debug::LogError("Ignored a non-finite rotation for '" + gameObject().name() + "'");
    return;
  }
  localRotation_ = q.normalized();
  Touch();
}

void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  Touch();
}

void Transform::Translate(Vector3 offset, bool relativeToSelf) {
  SetPosition(position() + (relativeToSelf ? TransformDirection(offset) : offset));
}

void Transform::Rotate(Vector3 eulerDegrees, bool inWorldSpace) {
  Quaternion r = Quaternion::Euler(eulerDegrees);
  // A world turn multiplies from the left of the world rotation, a turn about the object's own
  // axes from the right of the local one.
  if (inWorldSpace)
    SetRotation(r * rotation());
  else
    SetLocalRotation(localRotation_ * r);
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  // The offset from the point and the object itself turn by the same rotation. Half a turn about
  // the y axis through the origin takes (1,0,0) to (-1,0,0).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  Vector3 d = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (d.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// Counts a transform as a child of itself, which lets SetParent refuse both itself and its
// descendants with one test.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // A cycle would make the walks up the parent chain, such as root(), run forever.
  if (newParent && newParent->IsChildOf(*this)) {
    Debug::LogError("Cannot parent '" + gameObject().name() + "' under its own child");
    return;
  }
  // Read before parent_ changes, since the world values derive from the old parent.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = newParent;
  // A bare object without children (one just made under its parent) is above nothing that could
  // have remembered its ancestors: no new version for it, as objects are made all the time.
  if (!children_.empty() || gameObject().components().size() > 1) ++hierarchyVersion_;
  if (parent_) parent_->children_.push_back(this);
  // Solves for local values that give the old world pose under the new parent: a world scale of 4
  // under a parent scale of 2 becomes 2. Otherwise the local values stay and the object moves with
  // its new parent.
  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
    localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * wr).normalized() : wr;
    localScale_ = parent_ ? SafeInverseScale(ws, parent_->lossyScale()) : ws;
  }
  Touch();
  GameObject& go = gameObject();
  // The whole subtree follows the new parent into its scene. Detaching to no parent leaves the
  // objects in the scene they are in.
  if (newParent && &newParent->gameObject().scene() != &go.scene()) {
    Scene& target = newParent->gameObject().scene();
    std::vector<GameObject*> stack{&go};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      target.Adopt(g->scene().Release(*g));
      for (Transform* c : g->transform().children_) stack.push_back(&c->gameObject());
    }
  }
  // Runs last, when parent links, child lists and owning scenes agree again.
  go.scene().runtime().lifecycle().RefreshHierarchy(go);
}

Transform* Transform::Find(std::string_view name) const {
  auto slash = name.find('/');
  std::string_view head = name.substr(0, slash);
  for (Transform* c : children_)
    if (c->gameObject().name() == head) {
      if (slash == std::string_view::npos) return c;
      // A child whose subtree lacks the rest of the path does not end the search; a later sibling
      // of the same name may have it.
      if (Transform* t = c->Find(name.substr(slash + 1))) return t;
    }
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  // Removed first, so the index counts the other siblings only: in [a, b, c], moving a to 1 gives
  // [b, a, c], and an index of 5 is clamped to 2, the end.
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// A change makes the values stale and counts once; reading the count brings them up to date, so
// the next change (of this transform or an ancestor) counts again.
unsigned long long Transform::changeCount() const {
  Refresh();
  return changes_;
}

}  // namespace engine
