#include "engine/core/runtime.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "engine/app/application.h"
#include "engine/core/detail/lifecycle.h"
#include "engine/core/detail/name_index.h"
#include "engine/core/detail/tag_index.h"
#include "engine/core/log.h"
#include "engine/core/profile.h"
#include "engine/core/scene.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/net/network.h"
#include "engine/random/random.h"
#include "engine/routine/detail/scheduler.h"
#include "engine/scene/scene_manager.h"
#include "engine/settings/detail/settings_store.h"
#include "engine/task/dispatcher.h"

namespace engine {

namespace {
std::atomic<Runtime*> current{nullptr};

void ResetTime() {
  Time::time = 0;
  Time::timeAsDouble = 0;
  Time::deltaTime = 0;
  Time::fixedDeltaTime = 0.02f;
  Time::fixedTime = 0;
  Time::unscaledTime = 0;
  Time::unscaledDeltaTime = 0;
  Time::realtimeSinceStartup = 0;
  Time::realtimeAsDouble = 0;
  Time::timeScale = 1;
  Time::frameCount = 0;
  Time::inFixedTimeStep = false;
}
}  // namespace

Runtime& Runtime::Current() {
  Runtime* rt = current.load(std::memory_order_acquire);
  if (!rt) {
    Debug::LogError("No engine runtime is running");
    std::abort();
  }
  return *rt;
}

Runtime* Runtime::CurrentOrNull() { return current.load(std::memory_order_acquire); }

Dispatcher* CurrentRuntimeDispatcher() {
  Runtime* runtime = Runtime::CurrentOrNull();
  return runtime ? &runtime->dispatcher() : nullptr;
}

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {
  previous_ = current.exchange(this);
  // The thread that makes the runtime is its main thread, from the first reset on.
  dispatcher_ = std::make_unique<Dispatcher>();
  detail::SetCurrentDispatcher(dispatcher_.get());
  StaticReset::RunAll();
  ResetTime();
  Random::InitState(options_.seed);
  Input::Reset();
  Debug::SetConsoleEcho(options_.logToConsole);
  lifecycle_ = std::make_unique<detail::Lifecycle>();
  scheduler_ = std::make_unique<detail::Scheduler>();
  tags_ = std::make_unique<detail::TagIndex>();
  names_ = std::make_unique<detail::NameIndex>();
  detail::SettingsStore::Reset();
  if (options_.logToFile) {
    std::error_code ec;
    std::string dir = Application::persistentDataPath();
    if (!dir.empty()) Debug::SetLogFile((std::filesystem::path(dir) / "wendlow.log").string());
  }
  scenes_ = std::make_unique<SceneManager>(*this);
}

Runtime::~Runtime() {
  Quit();
  // Every transfer is cancelled and joined while the scene still exists; results not delivered
  // yet are dropped, so no completion reaches a runtime that is gone.
  network_.reset();
  scenes_.reset();
  dispatcher_->Drain();
  // Closing drops what is still queued or parked (code awaiting tasks that never completed) here,
  // on the main thread, while the runtime is still current; later completions find it closed.
  dispatcher_.reset();
  subsystems_.clear();
  ordered_ = std::make_shared<std::vector<Subsystem*>>();
  scheduler_.reset();
  lifecycle_.reset();
  detail::SettingsStore::Reset();
  Debug::SetLogFile("");
  Input::Reset();
  current.store(previous_);
  detail::SetCurrentDispatcher(previous_ ? previous_->dispatcher_.get() : nullptr);
}

Scene& Runtime::activeScene() { return scenes_->active(); }

net::Network& Runtime::network() {
  if (!network_) network_ = std::make_unique<net::Network>();
  return *network_;
}

Subsystem& Runtime::AddSubsystem(std::type_index type, std::unique_ptr<Subsystem> sub) {
  Subsystem& ref = *sub;
  subsystems_.emplace_back(type, std::move(sub));
  auto ordered = std::make_shared<std::vector<Subsystem*>>(*ordered_);
  ordered->push_back(&ref);
  std::stable_sort(ordered->begin(), ordered->end(),
                   [](Subsystem* a, Subsystem* b) { return a->priority() < b->priority(); });
  ordered_ = std::move(ordered);
  return ref;
}

template <class F>
void Runtime::ForEachSubsystem(F&& f) {
  // The list as the phase began: a phase may create another subsystem.
  std::shared_ptr<const std::vector<Subsystem*>> subs = ordered_;
  for (Subsystem* s : *subs) {
    try {
      f(*s);
    } catch (const std::exception& e) {
      Debug::LogException(std::string("Exception in an engine subsystem: ") + e.what());
    }
  }
}

void Runtime::NotifySceneLoaded(Scene& scene) {
  ForEachSubsystem([&](Subsystem& s) { s.OnSceneLoaded(scene); });
}

void Runtime::Frame() { Frame(1.0 / 60.0); }

void Runtime::FixedSteps() {
  const double fdt = Time::fixedDeltaTime;
  if (fdt <= 0) return;
  const float frameTime = Time::time, frameDelta = Time::deltaTime;
  while (fixedTime_ + fdt <= time_ + Time::kDeadlineTolerance) {
    fixedTime_ += fdt;
    Time::fixedTime = static_cast<float>(fixedTime_);
    Time::time = Time::fixedTime;
    Time::deltaTime = static_cast<float>(fdt);
    Time::inFixedTimeStep = true;
    {
      profile::Scope scope(profile::Phase::FixedUpdates);
      lifecycle_->RunPendingStarts();
      lifecycle_->RunFixedUpdate();
    }
    {
      profile::Scope scope(profile::Phase::PhysicsStep);
      ForEachSubsystem([&](Subsystem& s) { s.OnFixedStep(static_cast<float>(fdt)); });
    }
    {
      profile::Scope scope(profile::Phase::Routines);
      scheduler_->RunFixedWaits();
    }
    ++physicsSteps_;
  }
  Time::inFixedTimeStep = false;
  Time::time = frameTime;
  Time::deltaTime = frameDelta;
}

void Runtime::Frame(double unscaled) {
  if (!(unscaled >= 0)) unscaled = 0;
  if (unscaled > Time::maximumDeltaTime) unscaled = Time::maximumDeltaTime;
  const double scaled = unscaled * std::max<float>(0.0f, Time::timeScale);

  // 1. time
  ++frames_;
  Time::frameCount = frames_;
  realtime_ += unscaled;
  time_ += scaled;
  Time::timeAsDouble = time_;
  Time::time = static_cast<float>(time_);
  Time::deltaTime = static_cast<float>(scaled);
  Time::unscaledDeltaTime = static_cast<float>(unscaled);
  Time::unscaledTime = static_cast<float>(realtime_);
  Time::realtimeAsDouble = realtime_;
  Time::realtimeSinceStartup = static_cast<float>(realtime_);

  // 2. physics steps due
  {
    profile::Scope scope(profile::Phase::Updates);
    lifecycle_->RunPendingStarts();
  }
  FixedSteps();

  // 3. input, network results (in the order the transfers started) and work handed over from
  //    other threads
  Input::BeginFrame(static_cast<float>(unscaled));
  ForEachSubsystem([&](Subsystem& s) { s.OnInput(); });
  if (network_) network_->DeliverCompleted();
  dispatcher_->Drain();

  // 4. Start, Update, routines, Invoke timers, tweens
  {
    profile::Scope scope(profile::Phase::Updates);
    lifecycle_->RunPendingStarts();
    lifecycle_->RunUpdate();
  }
  {
    profile::Scope scope(profile::Phase::Routines);
    scheduler_->RunFrameWaits();
    scheduler_->RunInvokes();
  }
  ForEachSubsystem([&](Subsystem& s) { s.OnUpdate(static_cast<float>(scaled)); });

  // 5. LateUpdate
  {
    profile::Scope scope(profile::Phase::LateUpdates);
    lifecycle_->RunLateUpdate();
  }

  // 6. drawing and interface events
  ForEachSubsystem([&](Subsystem& s) { s.OnInterface(); });

  // 7. end of frame
  {
    profile::Scope scope(profile::Phase::Routines);
    scheduler_->RunEndOfFrameWaits();
  }
  ForEachSubsystem([&](Subsystem& s) { s.OnEndOfFrame(); });

  // 8. deferred destruction, scene changes, stored settings
  lifecycle_->ProcessDestroys(time_);
  scenes_->ApplyPending();
  detail::SettingsStore::FlushIfDirty();

  // 9. headless: wait (in real time, each transfer bounded by its time-out) for the transfers
  //    still running, so their results land at step 3 of the next frame in every run
  if (network_ && options_.headless) network_->WaitForRunningTransfers();
}

void Runtime::Quit() {
  if (quit_) return;
  quit_ = true;
  lifecycle_->ForEachBehaviour(
      [](Behaviour& b) { detail::SafeCall(b, "OnApplicationQuit", [&] { b.OnApplicationQuit(); }); });
  detail::SettingsStore::WriteNow();
}

void Runtime::SetPaused(bool paused) {
  lifecycle_->ForEachBehaviour([paused](Behaviour& b) {
    detail::SafeCall(b, "OnApplicationPause", [&] { b.OnApplicationPause(paused); });
  });
  if (paused) detail::SettingsStore::WriteNow();
}

void Runtime::SetFocused(bool focused) {
  lifecycle_->ForEachBehaviour([focused](Behaviour& b) {
    detail::SafeCall(b, "OnApplicationFocus", [&] { b.OnApplicationFocus(focused); });
  });
}

}  // namespace engine
