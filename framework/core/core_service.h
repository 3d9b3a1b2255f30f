#pragma once
// Service contracts of the framework and the base classes that give Initialize/Deinitialize their
// checks. Services are created by the service core (Core), never by callers.

#include <functional>
#include <memory>
#include <string>

#include "engine/event/event.h"

namespace Quorvex {

class ICoreServiceBase {
 public:
  virtual ~ICoreServiceBase() = default;
  virtual bool IsInitialized() const = 0;
  virtual void Initialize() = 0;
  virtual void Deinitialize() = 0;
};

// Marks a framework service.
class ICoreService : public virtual ICoreServiceBase {};

// A service that reports the end of its initialisation through events instead of returning.
class IAsyncCoreService : public virtual ICoreService {
 public:
  engine::Event<> WillInitialize;
  engine::Event<> InitializationSucceeded;
  engine::Event<> InitializationFailed;
  engine::Event<> WillDeinitialize;
  engine::Event<> Deinitialized;
};

// Base of synchronous services: InitializeService() runs once per initialisation.
class CoreService : public virtual ICoreService {
 public:
  bool IsInitialized() const override { return isInitialized_; }
  // Warns and returns when already initialised; otherwise runs InitializeService() and marks
  // the service initialised.
  void Initialize() final;
  // Warns and returns when not initialised; otherwise runs DeinitializeService().
  void Deinitialize() final;

 protected:
  virtual void InitializeService() = 0;
  virtual void DeinitializeService() {}
  // A failed InitializeService may call this to leave the service uninitialised.
  void MarkInitializationFailed() { failed_ = true; }

 private:
  bool isInitialized_ = false;
  bool failed_ = false;
};

// Base of asynchronous services: InitializeService(done) reports its result through `done`.
// `done` may be called from any thread (a platform callback, a worker): the result is taken over
// on the main thread, where the events are raised and the service core goes on. A result that
// arrives after the service is gone is dropped.
class AsyncCoreService : public virtual IAsyncCoreService {
 public:
  bool IsInitialized() const override { return isInitialized_; }
  // Warns and returns when already initialised; otherwise raises WillInitialize and starts
  // InitializeService, whose completion raises InitializationSucceeded or InitializationFailed.
  void Initialize() final;
  // Warns and returns when not initialised; otherwise raises WillDeinitialize and starts
  // DeinitializeService, whose completion raises Deinitialized.
  void Deinitialize() final;

 protected:
  virtual void InitializeService(std::function<void(bool)> done) = 0;
  virtual void DeinitializeService(std::function<void()> done) { done(); }

 private:
  // Runs `fn` on the main thread (now when this is it) unless `alive` has expired by then.
  static void OnMainThread(const std::weak_ptr<int>& alive, std::function<void()> fn);

  bool isInitialized_ = false;
  bool initializing_ = false;
  // Expires with the service: completions handed to the main thread check it there.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The dotted class name of a service instance (for log lines).
std::string ServiceTypeName(const ICoreServiceBase& service);

}  // namespace Quorvex
