/*
 * Prepare settles the length, Play starts the clock, and Update adds each frame's real time until
 * the length is reached. Errors go through Fail, which leaves the player stopped and unprepared.
 * Stop also clears the prepared flag, so a changed url or duration takes effect at the next Play.
 */
#include "engine/video/video_player.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/video/detail/media_duration.h"

namespace engine {

namespace {

// Searching backwards from position 0 can match only at the start, so this is a prefix test.
bool IsRemote(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// The local file of a source, or "" when it names none that exists.
std::string LocalFile(const std::string& url) {
  std::string path = url.rfind("file://", 0) == 0 ? url.substr(7) : url;
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) return path;
  // A relative path is tried against the working directory first, then under the streaming assets.
  if (std::filesystem::path(path).is_relative()) {
    const std::filesystem::path under = std::filesystem::path(Application::streamingAssetsPath()) / path;
    if (std::filesystem::is_regular_file(under, ec)) return under.string();
  }
  return "";
}

}  // namespace

void VideoPlayer::Fail(const std::string& message) {
  prepared_ = false;
  playing_ = false;
  Debug::LogError("VideoPlayer '" + name() + "': " + message);
  errorReceived.Raise(*this, message);
}

void VideoPlayer::Prepare() {
  if (prepared_) return;
  if (url.empty()) return Fail("no source set");
  // A duration set by hand wins over the file's header, but a local file must still exist.
  // Negative or non-finite values count as not set.
  double seconds = std::isfinite(duration) && duration > 0 ? duration : 0;
  if (!IsRemote(url)) {
    const std::string file = LocalFile(url);
    if (file.empty()) return Fail("cannot open '" + url + "'");
    if (seconds == 0) seconds = detail::ReadMediaDuration(file).value_or(0);
  }
  if (seconds <= 0) return Fail("the duration of '" + url + "' is unknown; set duration");
  length_ = seconds;
  prepared_ = true;
  prepareCompleted.Raise(*this);
}

void VideoPlayer::Play() {
  if (playing_) return;
  Prepare();
  // Prepare returns nothing, so this flag is how Play learns that it failed.
  if (!prepared_) return;
  if (time_ >= length_) time_ = 0;  // played to the end before: start over
  playing_ = true;
  playFrame_ = Time::frameCount;
  started.Raise(*this);
}

void VideoPlayer::Pause() { playing_ = false; }

void VideoPlayer::Stop() {
  playing_ = false;
  prepared_ = false;
  time_ = 0;
}

void VideoPlayer::Start() {
  if (playOnAwake && !url.empty() && !playing_) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::Update() {
  // The frame Play was called in does not count, whichever order the behaviours run in.
  if (!playing_ || Time::frameCount == playFrame_) return;
  const double rate = std::isfinite(playbackSpeed) ? std::max(0.0f, playbackSpeed) : 0.0;
  time_ += static_cast<double>(Time::unscaledDeltaTime) * rate;
  // 120 frames of 1/60 s are 2 s even after float steps.
  for (int loops = 0; playing_ && time_ + Time::kDeadlineTolerance >= length_ && loops < 1000; ++loops) {
    if (isLooping) {
      // Keeps the overshoot for the next round. The tolerance can let time_ be slightly below
      // length_, hence the floor at 0.
      time_ = std::max(0.0, time_ - length_);
      loopPointReached.Raise(*this);
    } else {
      time_ = length_;
      // Cleared before the event, so a listener that calls Play restarts the video instead of
      // returning early.
      playing_ = false;
      loopPointReached.Raise(*this);
    }
  }
}

}  // namespace engine
