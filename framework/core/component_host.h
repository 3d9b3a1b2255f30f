#pragma once
// The component host: a framework service on the persistent scene object that passes the engine's
// frame and application notifications on as events, runs routines for other services, runs timed
// calls, and drains ThreadUtility's main-thread callbacks once per frame.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/event/event.h"
#include "engine/routine/routine.h"
#include "framework/core/core_service.h"

namespace Quorvex {

class IComponentHost : public virtual ICoreService {
 public:
  engine::Event<> OnUpdate;      // every frame, after the main-thread callbacks ran
  engine::Event<> OnLateUpdate;  // after every frame
  engine::Event<bool> OnApplicationPause;
  engine::Event<bool> OnApplicationFocus;
  engine::Event<> OnApplicationQuit;
  engine::Event<> OnDisable;  // the host's scene object was disabled or is going away

  // Starts a routine on the persistent object (runs now up to its first wait).
  virtual engine::RoutineHandle StartRoutine(engine::Routine routine) = 0;
  virtual void StopRoutine(engine::RoutineHandle handle) = 0;
  // Calls `fn` once `seconds` of game time have passed, in the host's update of the first frame at
  // or after the deadline, but never in the tick that scheduled it (a call scheduled from a timed
  // call with no delay runs in the next frame). Returns an id for CancelInvokeAfter.
  virtual int InvokeAfter(std::function<void()> fn, float seconds) = 0;
  // The same once `seconds` of real (unscaled) time have passed. Calls due in one tick run in the
  // order they became due, each judged on its own clock.
  virtual int InvokeAfterRealtime(std::function<void()> fn, float seconds) = 0;
  // Cancels a pending timed call (unknown or fired ids are ignored).
  virtual void CancelInvokeAfter(int id) = 0;
};

class ComponentHost : public CoreService, public IComponentHost {
 public:
  ComponentHost();
  ~ComponentHost() override;

  engine::RoutineHandle StartRoutine(engine::Routine routine) override;
  void StopRoutine(engine::RoutineHandle handle) override;
  int InvokeAfter(std::function<void()> fn, float seconds) override;
  int InvokeAfterRealtime(std::function<void()> fn, float seconds) override;
  void CancelInvokeAfter(int id) override;

  // Called by the host's behaviour.
  void Tick();

 protected:
  void InitializeService() override;
  void DeinitializeService() override;

 private:
  struct Timer {
    int id;
    double due;
    bool realtime;
    std::function<void()> fn;
  };
  class HostBehaviour;
  engine::Ref<HostBehaviour> behaviour_;
  std::vector<Timer> timers_;
  int lastTimerId_ = 0;
  std::shared_ptr<bool> alive_;
};

class ServiceRegistry;
namespace detail {
// Registers the framework's own services (the component host, the logger configurator, and the
// services that reach the phone: framework/bridges/platform_services.h).
void RegisterFrameworkServices(ServiceRegistry& registry);
}  // namespace detail

}  // namespace Quorvex
