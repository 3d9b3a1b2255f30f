/*
 * Turns engine callbacks on a scene component into events and timed calls for other services.
 * InitializeService puts a HostBehaviour on the core's persistent object; its Update then drives
 * Tick, which drains the main-thread callbacks, fires the due timers and raises OnUpdate last.
 * Timers of both clocks share one list and are cancelled by id. Host and behaviour can go away in
 * either order, so the host tests its Ref before use and the behaviour tests a shared flag.
 */
#include "framework/core/component_host.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "framework/bridges/platform_services.h"
#include "framework/core/core.h"
#include "framework/core/service_registry.h"
#include "framework/logger/log.h"
#include "framework/logger/logger_configurator.h"
#include "framework/utility/application.h"
#include "framework/utility/thread_utility.h"

namespace Quorvex {

class ComponentHost::HostBehaviour : public engine::Behaviour {
 public:
  void Bind(ComponentHost* host, std::shared_ptr<bool> alive) {
    host_ = host;
    alive_ = std::move(alive);
  }
  void Update() override {
    if (Host()) Host()->Tick();
  }
  void LateUpdate() override {
    if (Host()) Host()->OnLateUpdate.Raise();
  }
  void OnApplicationPause(bool paused) override {
    if (Host()) Host()->OnApplicationPause.Raise(paused);
  }
  void OnApplicationFocus(bool focused) override {
    if (Host()) Host()->OnApplicationFocus.Raise(focused);
  }
  void OnApplicationQuit() override {
    if (Host()) Host()->OnApplicationQuit.Raise();
  }
  void OnDisable() override {
    if (Host()) Host()->OnDisable.Raise();
  }

 private:
  // The flag is shared and so outlives the host. Destroy takes effect later, and a callback that
  // arrives in between finds false here and does nothing instead of using a deleted host.
  ComponentHost* Host() const { return alive_ && *alive_ ? host_ : nullptr; }
  ComponentHost* host_ = nullptr;
  std::shared_ptr<bool> alive_;
};

ComponentHost::ComponentHost() : alive_(std::make_shared<bool>(true)) {}

ComponentHost::~ComponentHost() {
  *alive_ = false;
  if (auto* behaviour = behaviour_.get()) engine::Destroy(behaviour);
}

void ComponentHost::InitializeService() {
  Utility::ThreadUtility::SetMainThreadId();
  Utility::Application::CacheRuntimeValues();
  auto& behaviour = Core::Scene().AddComponent<HostBehaviour>();
  behaviour.Bind(this, alive_);
  behaviour_ = &behaviour;
}

void ComponentHost::DeinitializeService() {
  timers_.clear();
  if (auto* behaviour = behaviour_.get()) {
    // Destruction waits for the end of the frame, so the routines are stopped here to keep them
    // from running on until then.
    behaviour->StopAllCoroutines();
    engine::Destroy(behaviour);
  }
  behaviour_ = nullptr;
}

void ComponentHost::Tick() {
  Utility::ThreadUtility::InvokeAwaitingCallbacks();
  // Only calls scheduled before this tick may fire in it: one that a timed call schedules (even
  // with no delay, even itself again) waits for the next tick, so the frame always ends.
  const int lastBeforeTick = lastTimerId_;
  // Each pass reads the clocks and searches the list anew, because the call just made may have
  // taken time or added and cancelled timers.
  for (;;) {
    const double gameTime = engine::Time::timeAsDouble;
    const double realTime = engine::Time::realtimeAsDouble;
    // Each deadline is judged on its own clock; among the due calls the one overdue longest goes
    // first (within one clock: the earliest deadline), then the one scheduled first.
    auto due = timers_.end();
    double dueLateness = 0;
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->id > lastBeforeTick) continue;
      const double lateness = (it->realtime ? realTime : gameTime) - it->due;
      if (lateness < 0) continue;
      // Lateness makes the two clocks comparable: at game time 10 and real time 50, a call due at
      // game time 9.5 is 0.5 late and goes before one due at real time 49.8, which is 0.2 late.
      if (due == timers_.end() || lateness > dueLateness || (lateness == dueLateness && it->id < due->id)) {
        due = it;
        dueLateness = lateness;
      }
    }
    if (due == timers_.end()) break;
    // Taken out of the list before it runs, since fn may change timers_ and invalidate the
    // iterator; a call that throws is therefore not repeated.
    auto fn = std::move(due->fn);
    timers_.erase(due);
    // A logged failure lets the remaining due calls and OnUpdate still run in this tick.
    try {
      fn();
    } catch (const std::exception& e) {
      Log::ErrorFormat("Exception in a timed call:\n{0}", DescribeException(e));
    }
  }
  OnUpdate.Raise();
}

engine::RoutineHandle ComponentHost::StartRoutine(engine::Routine routine) {
  auto* behaviour = behaviour_.get();
  if (!behaviour) {
    Log::Warning("Cannot start a routine: the component host is not initialized.");
    return {};
  }
  return behaviour->StartCoroutine(std::move(routine));
}

void ComponentHost::StopRoutine(engine::RoutineHandle handle) {
  if (auto* behaviour = behaviour_.get()) behaviour->StopCoroutine(handle);
}

int ComponentHost::InvokeAfter(std::function<void()> fn, float seconds) {
  timers_.push_back({++lastTimerId_, engine::Time::timeAsDouble + seconds, false, std::move(fn)});
  return lastTimerId_;
}

int ComponentHost::InvokeAfterRealtime(std::function<void()> fn, float seconds) {
  timers_.push_back({++lastTimerId_, engine::Time::realtimeAsDouble + seconds, true, std::move(fn)});
  return lastTimerId_;
}

void ComponentHost::CancelInvokeAfter(int id) {
  std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

namespace detail {

void RegisterFrameworkServices(ServiceRegistry& registry) {
  registry.RegisterInterface<IComponentHost>("Quorvex.Core.IComponentHost");
  registry.RegisterClass<ComponentHost, IComponentHost>("Quorvex.Core.ComponentHost");
  Logging::RegisterLoggerConfiguratorService(registry);
  RegisterPlatformServices(registry);
}

}  // namespace detail

}  // namespace Quorvex
