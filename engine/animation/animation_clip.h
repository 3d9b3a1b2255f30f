#pragma once

#include <string>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class Transform;

// A keyframed transform animation made in code: per target (the animated object itself, or a
// child by path "a/b"), keys of local position, rotation and scale over time in seconds.
// Between keys, positions and scales are interpolated linearly, rotations spherically; before
// the first key and after the last the end keys hold.
struct AnimationClip {
  struct PositionKey {
    float time;
    Vector3 value;
  };
  struct RotationKey {
    float time;
    Quaternion value;
  };
  struct Track {
    std::string path;  // "" for the animated object itself
    std::vector<PositionKey> position;
    std::vector<RotationKey> rotation;
    std::vector<PositionKey> scale;
  };

  std::string name;
  bool loop = false;
  std::vector<Track> tracks;

  // Adds keys (kept in time order; a key at an existing time replaces it). Return *this to chain.
  AnimationClip& AddPositionKey(float time, Vector3 localPosition, const std::string& path = "");
  AnimationClip& AddRotationKey(float time, Quaternion localRotation, const std::string& path = "");
  AnimationClip& AddEulerKey(float time, Vector3 localEulerDegrees, const std::string& path = "");
  AnimationClip& AddScaleKey(float time, Vector3 localScale, const std::string& path = "");

  // Seconds: the time of the last key of any track (0 for an empty clip).
  float length() const;
  // Poses the targets under root as they are at time seconds into the clip.
  void SampleAt(Transform& root, float time) const;

 private:
  Track& TrackFor(const std::string& path);
};

}  // namespace engine
