/*
 * Tracks what would be heard without producing sound: sources keep their own play state, and the
 * listener's static volume, pause and enabled count gate them all.
 */
#include "engine/audio/audio.h"

#include "engine/core/static_reset.h"

namespace engine {

// A named struct, so that AudioListener can befriend it and let it reset the private count.
struct AudioReset {
  static void Run() {
    AudioListener::volume = 1;
    AudioListener::pause = false;
    AudioListener::enabledCount_ = 0;
  }
};

namespace {
StaticReset resetAudio([] { AudioReset::Run(); });
}

bool AudioListener::audible() { return enabledCount_ > 0 && !pause && volume > 0; }
void AudioListener::OnEnable() { ++enabledCount_; }
void AudioListener::OnDisable() { --enabledCount_; }

void AudioSource::Awake() {
  if (playOnAwake) Play();
}
void AudioSource::Play() {
  playing_ = true;
  ++playCount_;
}
// Counts as a play but leaves playing_ alone, so isPlaying does not report one-shots.
void AudioSource::PlayOneShot(const std::string&, float) { ++playCount_; }
void AudioSource::Stop() { playing_ = false; }
bool AudioSource::audible() const { return playing_ && !mute && volume > 0 && AudioListener::audible(); }

}  // namespace engine
