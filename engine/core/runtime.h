#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/subsystem.h"

namespace engine {

class Scene;
class SceneManager;
class Dispatcher;
class Input;
namespace net {
class Network;
}
namespace detail {
class Lifecycle;
class Scheduler;
class TagIndex;
}  // namespace detail

struct RuntimeOptions {
  // The persistent data folder. Empty: $WENDLOW_DATA_DIR, else $XDG_DATA_HOME/wendlow, else
  // ~/.local/share/wendlow.
  std::string dataDir;
  // Read-only content. Empty: $WENDLOW_RESOURCES, else resources/ beside the binary's tree.
  std::string resourcesDir;
  // Headless runs use a fixed 1/60 s frame for game and real time.
  bool headless = true;
  std::uint64_t seed = 1;
  // Copy log lines to stderr.
  bool logToConsole = true;
  // Write the engine log to "wendlow.log" in the data folder.
  bool logToFile = true;
  std::string applicationIdentifier = "com.vantor.wendlow";
  std::string applicationVersion = "1.0.0";
};

// The running engine: scenes, clock, lifecycle, routines, subsystems (physics, navigation,
// tweens...), main-thread dispatcher. The program makes one; each test makes a fresh one.
// Making one resets every registered process-wide static.
class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& Current();
  static Runtime* CurrentOrNull();

  // Runs one frame: headless with a fixed 1/60 s, windowed with the given real seconds
  // (clamped to Time::maximumDeltaTime).
  void Frame();
  void Frame(double unscaledDeltaSeconds);
  // Calls OnApplicationQuit everywhere and flushes stored settings. Idempotent.
  void Quit();
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }
  void SetPaused(bool paused);
  void SetFocused(bool focused);

  const RuntimeOptions& options() const { return options_; }
  SceneManager& scenes() { return *scenes_; }
  // False once the runtime's end has let go of its scenes (work still queued then finds none).
  bool hasScenes() const { return scenes_ != nullptr; }
  Scene& activeScene();
  Dispatcher& dispatcher() { return *dispatcher_; }
  // The network thread and its transfers (made on first use; its thread with the first transfer).
  net::Network& network();
  detail::Lifecycle& lifecycle() { return *lifecycle_; }
  detail::Scheduler& scheduler() { return *scheduler_; }
  detail::TagIndex& tags() { return *tags_; }

  std::int64_t frames() const { return frames_; }
  std::int64_t physicsSteps() const { return physicsSteps_; }

  // The subsystem of type T, made on first use.
  template <class T>
  T& GetSubsystem() {
    for (auto& [type, sub] : subsystems_)
      if (type == std::type_index(typeid(T))) return static_cast<T&>(*sub);
    return static_cast<T&>(AddSubsystem(std::type_index(typeid(T)), std::make_unique<T>()));
  }
  template <class T>
  T* FindSubsystem() {
    for (auto& [type, sub] : subsystems_)
      if (type == std::type_index(typeid(T))) return static_cast<T*>(sub.get());
    return nullptr;
  }
  const std::vector<std::pair<std::type_index, std::unique_ptr<Subsystem>>>& subsystems() const {
    return subsystems_;
  }
  void NotifySceneLoaded(Scene& scene);

 private:
  Subsystem& AddSubsystem(std::type_index type, std::unique_ptr<Subsystem> sub);
  void FixedSteps();
  template <class F>
  void ForEachSubsystem(F&& f);

  RuntimeOptions options_;
  Runtime* previous_ = nullptr;
  std::unique_ptr<detail::Lifecycle> lifecycle_;
  std::unique_ptr<detail::Scheduler> scheduler_;
  std::unique_ptr<detail::TagIndex> tags_;
  std::unique_ptr<Dispatcher> dispatcher_;
  std::unique_ptr<net::Network> network_;
  std::vector<std::pair<std::type_index, std::unique_ptr<Subsystem>>> subsystems_;
  // The subsystems in phase order, replaced (never changed) when one is added, so that a phase
  // walks the list it started with at no cost even when a subsystem is added meanwhile.
  std::shared_ptr<const std::vector<Subsystem*>> ordered_ = std::make_shared<std::vector<Subsystem*>>();
  std::unique_ptr<SceneManager> scenes_;
  std::int64_t frames_ = 0;
  std::int64_t physicsSteps_ = 0;
  double time_ = 0, realtime_ = 0, fixedTime_ = 0;
  bool quit_ = false;
  bool quitRequested_ = false;
};

}  // namespace engine
