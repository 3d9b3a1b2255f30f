#pragma once

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/event/event.h"

namespace engine {

// Plays a video for its duration without decoding it: the front-end may show the source, the
// engine keeps the clock and raises the events. Time runs on unscaled (real) time, so a paused
// game (timeScale 0) does not stop a video. The duration is `duration` when set, else read from
// the file's header (MP4 / QuickTime) when it is prepared.
class VideoPlayer : public Behaviour {
 public:
  std::string url;  // a file path (relative: under the streaming assets), "file://" or http(s) address
  bool isLooping = false;
  bool playOnAwake = true;  // start at the first update when a source is set
  float duration = 0;       // seconds; 0: from the file
  float playbackSpeed = 1.0f;

  // Checks the source and finds its duration; raises prepareCompleted, or errorReceived (logged).
  void Prepare();
  // Prepares if needed and plays on from the current time (from the start after the end). The
  // first frame after this one counts.
  void Play();
  void Pause();
  // Stops and rewinds; the next Play prepares again.
  void Stop();

  bool isPlaying() const { return playing_; }
  bool isPaused() const { return prepared_ && !playing_ && time_ > 0; }
  bool isPrepared() const { return prepared_; }
  // Seconds into the video.
  double time() const { return time_; }
  // Seconds of the prepared video (0 before).
  double length() const { return length_; }

  Event<VideoPlayer&> prepareCompleted;
  Event<VideoPlayer&> started;
  // The end was reached (each time round when looping).
  Event<VideoPlayer&> loopPointReached;
  Event<VideoPlayer&, std::string> errorReceived;

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Fail(const std::string& message);

  bool prepared_ = false;
  bool playing_ = false;
  double time_ = 0;
  double length_ = 0;
  std::int64_t playFrame_ = -1;
};

}  // namespace engine
