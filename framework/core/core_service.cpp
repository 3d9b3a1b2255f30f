/*
 * Carries services through start and stop behind state checks. The synchronous base settles its
 * state before returning, while the asynchronous one hands the subclass a completion that changes
 * state and raises events on the main thread, possibly after the call has returned.
 */
#include "framework/core/core_service.h"

#include <atomic>
#include <memory>

#include "engine/task/dispatcher.h"
#include "framework/core/type_registry.h"
#include "framework/logger/log.h"

namespace Quorvex {

// typeid on a polymorphic reference yields the concrete class, not the interface.
std::string ServiceTypeName(const ICoreServiceBase& service) { return TypeRegistry::NameOf(typeid(service)); }

void CoreService::Initialize() {
  if (isInitialized_) {
    Log::WarningFormat("Cannot initialize service of type '{0}'. It's already initialized.",
                       ServiceTypeName(*this));
    return;
  }
  // Clears a failure left by an earlier attempt, so a retry can succeed.
  failed_ = false;
  InitializeService();
  isInitialized_ = !failed_;
}

void CoreService::Deinitialize() {
  if (!isInitialized_) {
    Log::WarningFormat("Cannot deinitialize service of type '{0}'. It is not initialized.",
                       ServiceTypeName(*this));
    return;
  }
  DeinitializeService();
  isInitialized_ = false;
}

void AsyncCoreService::Initialize() {
  if (isInitialized_) {
    Log::WarningFormat("Cannot initialize service of type '{0}'. It's already initialized.",
                       ServiceTypeName(*this));
    return;
  }
  if (initializing_) return;
  initializing_ = true;
  WillInitialize.Raise();
  // The completion may run now, on a later frame or on another thread; it counts once.
  auto reported = std::make_shared<std::atomic<bool>>(false);
  InitializeService([this, reported, alive = std::weak_ptr<int>(alive_)](bool success) {
    // exchange returns the old value: the first report gets false and proceeds, a second gets true
    // and stops, even from another thread.
    if (reported->exchange(true)) return;
    OnMainThread(alive, [this, success] {
      // Cleared before the events are raised, so an InitializationFailed handler can call
      // Initialize again.
      initializing_ = false;
      isInitialized_ = success;
      if (success)
        InitializationSucceeded.Raise();
      else
        InitializationFailed.Raise();
    });
  });
}

void AsyncCoreService::Deinitialize() {
  if (!isInitialized_) {
    Log::WarningFormat("Cannot deinitialize service of type '{0}'. It is not initialized.",
                       ServiceTypeName(*this));
    return;
  }
  WillDeinitialize.Raise();
  auto reported = std::make_shared<std::atomic<bool>>(false);
  DeinitializeService([this, reported, alive = std::weak_ptr<int>(alive_)] {
    if (reported->exchange(true)) return;
    OnMainThread(alive, [this] {
      isInitialized_ = false;
      Deinitialized.Raise();
    });
  });
}

void AsyncCoreService::OnMainThread(const std::weak_ptr<int>& alive, std::function<void()> fn) {
  if (engine::IsMainThread()) {
    if (!alive.expired()) fn();
    return;
  }
  engine::CurrentDispatcher().Post([alive, fn = std::move(fn)] {
    // The service may be destroyed while this waits in the queue, and fn holds a raw pointer to
    // it.
    if (!alive.expired()) fn();
  });
}

}  // namespace Quorvex
