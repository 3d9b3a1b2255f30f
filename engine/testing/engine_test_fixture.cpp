/*
 * Gives a test its own runtime on a private temporary folder, steps it by chosen frame times and
 * collects its log lines under a mutex. The log capture is created before the runtime and
 * destroyed after it, so lines from start-up and shutdown are recorded too. A restart replaces the
 * runtime alone: the folder, the options and the captured lines carry over.
 */
#include "engine/testing/engine_test.h"

#include <unistd.h>
#include <atomic>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"

namespace engine::testing {

LogCapture::LogCapture() {
  // The listener holds this, so the capture must stay registered no longer than it lives. The text
  // is copied because a view need not outlast the call.
  id_ = Debug::AddListener([this](LogType t, std::string_view m) {
    std::lock_guard lock(mutex_);
    lines_.push_back({t, std::string(m)});
  });
}

LogCapture::~LogCapture() { Debug::RemoveListener(id_); }

std::vector<LogCapture::Line> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

// Counts lines, not occurrences: a line holding the text twice adds one, and an empty text matches
// every line.
int LogCapture::Count(const std::string& text) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (auto& l : lines_)
    if (l.text.find(text) != std::string::npos) ++n;
  return n;
}

std::vector<std::string> LogCapture::Errors() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (auto& l : lines_)
    if (l.type == LogType::Error || l.type == LogType::Exception) out.push_back(l.text);
  return out;
}

namespace {
std::filesystem::path MakeTempDir() {
  static std::atomic<int> counter{0};
  // The process id separates test processes running side by side, the counter separates fixtures
  // within one process.
  auto base = std::filesystem::temp_directory_path() /
              ("wendlow-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // Process ids are reused, so a folder left by an earlier run may carry the same name.
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base);
  return base;
}
}  // namespace

EngineTest::EngineTest() : dataDir_(MakeTempDir()) {
  options_.dataDir = dataDir_.string();
  options_.logToConsole = false;
  log_ = std::make_unique<LogCapture>();
  runtime_ = std::make_unique<Runtime>(options_);
}

EngineTest::~EngineTest() {
  runtime_.reset();
  log_.reset();
  std::error_code ec;
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::filesystem::remove_all(dataDir_, ec);
}

void EngineTest::Restart() {
  // Ends the old runtime first; the assignment alone would build the new one while the old still
  // existed.
  runtime_.reset();
  runtime_ = std::make_unique<Runtime>(options_);
}

void EngineTest::Frame(int n) {
  for (int i = 0; i < n; ++i) runtime_->Frame(1.0 / 60.0);
}

void EngineTest::FrameWithDelta(double dt) { runtime_->Frame(dt); }

void EngineTest::StepPhysics(int n) {
  // Dividing by the time scale cancels it: at scale 0.5 a frame of 0.04 s advances game time by
  // 0.02 s. The lower bound avoids dividing by zero.
  for (int i = 0; i < n; ++i) runtime_->Frame(Time::fixedDeltaTime / std::max<float>(Time::timeScale, 1e-6f));
}

void EngineTest::AdvanceSeconds(double t) {
  // The small tolerance keeps rounding in the summed frame times from costing an extra frame. Game
  // time must be running, or the loop does not end.
  double end = Time::timeAsDouble + t - 1e-9;
  while (Time::timeAsDouble < end) runtime_->Frame(1.0 / 60.0);
}

GameObject& EngineTest::Create(const std::string& name, Transform* parent) {
  return runtime_->activeScene().CreateGameObject(name, parent);
}

Scene& EngineTest::scene() { return runtime_->activeScene(); }

void EngineTest::HoldKey(KeyCode key) { Input::SetKey(key, true); }
void EngineTest::ReleaseKey(KeyCode key) { Input::SetKey(key, false); }

}  // namespace engine::testing
