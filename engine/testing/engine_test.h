#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/key_code.h"
#include "engine/math/vector2.h"

namespace engine::testing {

// Records every engine log line while alive, from any thread.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  struct Line {
    LogType type;
    std::string text;
  };
  // A copy of the lines so far.
  std::vector<Line> lines() const;
  // Lines containing text (any type).
  int Count(const std::string& text) const;
  bool Contains(const std::string& text) const { return Count(text) > 0; }
  std::vector<std::string> Errors() const;
  void Clear();

 private:
  int id_;
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

// A fresh headless runtime with an empty scene and a temporary data folder per test, stepped
// exactly: frames of 1/60 s, single physics steps, seconds of game time.
class EngineTest : public ::testing::Test {
 public:
  EngineTest();
  ~EngineTest() override;

  // Runs n frames of 1/60 s.
  void Frame(int n = 1);
  // Runs n frames of exactly one physics step each (0.02 s).
  void StepPhysics(int n = 1);
  // Runs 1/60 s frames until t seconds of game time have passed.
  void AdvanceSeconds(double t);
  // Runs one frame of dt seconds.
  void FrameWithDelta(double dt);

  GameObject& Create(const std::string& name, Transform* parent = nullptr);
  Scene& scene();
  Runtime& runtime() { return *runtime_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  LogCapture& log() { return *log_; }

  // Scripted input: the key is held until released.
  void HoldKey(KeyCode key);
  void ReleaseKey(KeyCode key);

  // Ends the runtime and starts a new one on the same data folder (a program restart).
  void Restart();

  RuntimeOptions options_;

 private:
  std::filesystem::path dataDir_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<LogCapture> log_;
};

}  // namespace engine::testing
