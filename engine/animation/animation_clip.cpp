/*
 * Builds keyframed clips and poses a transform hierarchy from them. The Add methods find or create
 * the track of a path and insert into one of its key lists, which stay sorted by time without
 * duplicates. Sampling and length rely on that order: one searches the lists by bisection, the
 * other reads just their last keys.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace engine {

namespace {

template <class Key, class V>
void Insert(std::vector<Key>& keys, float time, V value) {
  // A NaN time would break the ordering that the binary searches depend on, so such a key is
  // dropped.
  if (!std::isfinite(time)) return;
  auto it =
      std::lower_bound(keys.begin(), keys.end(), time, [](const Key& k, float t) { return k.time < t; });
  // With keys at 0 and 1, a key at 0.5 goes in before 1, while another at 1 overwrites the value
  // there.
  if (it != keys.end() && it->time == time)
    it->value = value;
  else
    keys.insert(it, Key{time, value});
}

// The pair of keys around t and the fraction between them.
template <class Key>
std::pair<const Key*, float> Around(const std::vector<Key>& keys, float t, const Key** next) {
  // The list must not be empty, as front() is read at once; SampleAt checks this before each call.
  if (t <= keys.front().time) {
    *next = &keys.front();
    return {&keys.front(), 0.0f};
  }
  if (t >= keys.back().time) {
    *next = &keys.back();
    return {&keys.back(), 0.0f};
  }
  // Finds the first key later than t. With keys at 0, 2 and 4 and t = 3, b is the key at 4, a the
  // one at 2, and the fraction is (3 - 2) / 2 = 0.5.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
  const Key* b = &*it;
  const Key* a = &*(it - 1);
  *next = b;
  const float span = b->time - a->time;
  return {a, span > 0 ? (t - a->time) / span : 0.0f};
}

Vector3 SampleVector(const std::vector<AnimationClip::PositionKey>& keys, float t) {
  const AnimationClip::PositionKey* b = nullptr;
  auto [a, f] = Around(keys, t, &b);
  return Vector3::LerpUnclamped(a->value, b->value, f);
}

Quaternion SampleRotation(const std::vector<AnimationClip::RotationKey>& keys, float t) {
  const AnimationClip::RotationKey* b = nullptr;
  auto [a, f] = Around(keys, t, &b);
  return Quaternion::Slerp(a->value, b->value, f);
}

}  // namespace

// The reference holds until another track is added, because push_back may move the tracks; callers
// use it straight away.
AnimationClip::Track& AnimationClip::TrackFor(const std::string& path) {
  for (auto& t : tracks)
    if (t.path == path) return t;
  tracks.push_back(Track{path, {}, {}, {}});
  return tracks.back();
}

AnimationClip& AnimationClip::AddPositionKey(float time, Vector3 p, const std::string& path) {
  Insert(TrackFor(path).position, time, p);
  return *this;
}
AnimationClip& AnimationClip::AddRotationKey(float time, Quaternion q, const std::string& path) {
  // Normalized on entry because spherical interpolation expects unit quaternions.
  Insert(TrackFor(path).rotation, time, q.normalized());
  return *this;
}
AnimationClip& AnimationClip::AddEulerKey(float time, Vector3 deg, const std::string& path) {
  return AddRotationKey(time, Quaternion::Euler(deg), path);
}
AnimationClip& AnimationClip::AddScaleKey(float time, Vector3 s, const std::string& path) {
  Insert(TrackFor(path).scale, time, s);
  return *this;
}

float AnimationClip::length() const {
  float len = 0;
  for (const auto& t : tracks) {
    if (!t.position.empty()) len = std::max(len, t.position.back().time);
    if (!t.rotation.empty()) len = std::max(len, t.rotation.back().time);
    if (!t.scale.empty()) len = std::max(len, t.scale.back().time);
  }
  return len;
}

void AnimationClip::SampleAt(Transform& root, float time) const {
  for (const auto& t : tracks) {
    Transform* target = t.path.empty() ? &root : root.Find(t.path);
    if (!target) continue;
    // An empty list leaves that part of the transform as it was, so a clip can move an object
    // without resetting its rotation or scale.
    if (!t.position.empty()) target->SetLocalPosition(SampleVector(t.position, time));
    if (!t.rotation.empty()) target->SetLocalRotation(SampleRotation(t.rotation, time));
    if (!t.scale.empty()) target->SetLocalScale(SampleVector(t.scale, time));
  }
}

}  // namespace engine
