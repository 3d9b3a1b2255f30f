#pragma once

#include <string>

#include "engine/core/behaviour.h"

namespace engine {

// The scene's ears: while no enabled listener exists, all sound is muted.
class AudioListener : public Behaviour {
 public:
  // Global volume 0..1 and pause, as the listener sets them for every source.
  static inline float volume = 1;
  static inline bool pause = false;
  // True when some enabled listener exists and sound is not paused.
  static bool audible();
  void OnEnable() override;
  void OnDisable() override;

 private:
  static inline int enabledCount_ = 0;
  friend struct AudioReset;
};

// A sound emitter. No audio device is driven on this machine: playing is tracked (state, count,
// clip) so the game and its tests behave as with sound.
class AudioSource : public Behaviour {
 public:
  std::string clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;

  void Play();
  void PlayOneShot(const std::string& clipName, float volumeScale = 1);
  void Stop();
  bool isPlaying() const { return playing_; }
  int playCount() const { return playCount_; }
  // Whether what it plays would be heard now.
  bool audible() const;
  void Awake() override;

 private:
  bool playing_ = false;
  int playCount_ = 0;
};

}  // namespace engine
