#pragma once
// The main-thread dispatcher: the one queue through which work from other threads (task
// completions, platform callbacks, ThreadUtility::ExecuteOnMainThread) reaches the main thread.
// The frame loop drains it once per frame (step 3, before Update); whatever is queued runs in the
// order it was queued, whoever queued it. See engine/README.md.

#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

#include "engine/core/main_thread.h"

namespace engine {

class Dispatcher;

namespace detail {
struct DispatcherCore;
// Called by the runtime when it starts and ends: the dispatcher whose thread is the main thread.
void SetCurrentDispatcher(const Dispatcher* dispatcher);

// Work held for the main thread until something else happens (a task's awaiting code): when the
// dispatcher closes first, it is dropped there, on the main thread, instead of being resumed.
struct ParkedWork {
  virtual ~ParkedWork() = default;
  // Called once, on the main thread, when the dispatcher closes while the work is still parked.
  virtual void DropAtClose() = 0;
};
}  // namespace detail

// A handle to a dispatcher that stays safe to use after its runtime is gone: posting through it
// then does nothing. Cheap to copy; any thread.
class DispatcherHandle {
 public:
  DispatcherHandle() = default;
  explicit operator bool() const { return core_ != nullptr; }
  // Queues fn for the main thread; false (fn dropped unrun) when the dispatcher has closed.
  bool Post(std::function<void()> fn) const;
  // True on the dispatcher's main thread (also after it closed).
  bool IsMainThread() const;
  bool IsClosed() const;

  // Keeps `work` until Unpark; if the dispatcher closes first, calls its DropAtClose on the main
  // thread. False when already closed (nothing is kept then).
  bool Park(const std::shared_ptr<detail::ParkedWork>& work) const;
  void Unpark(const detail::ParkedWork* work) const;

 private:
  friend class Dispatcher;
  explicit DispatcherHandle(std::shared_ptr<detail::DispatcherCore> core) : core_(std::move(core)) {}
  std::shared_ptr<detail::DispatcherCore> core_;
};

// Owned by the runtime. Posting is lock-free (a compare-and-swap push); draining takes the whole
// queue with one exchange and runs it in queue order.
class Dispatcher {
 public:
  // The calling thread becomes the main thread.
  Dispatcher();
  // Closes: queued work is dropped unrun, parked work is dropped (both on this, the main, thread),
  // and later posts through handles do nothing.
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // Queues fn to run on the main thread at the next drain. Any thread.
  void Post(std::function<void()> fn);
  // Runs everything queued so far, in queue order (main thread); returns how many ran. Work
  // queued while it runs waits for the next drain. Exceptions are logged.
  std::size_t Drain();
  bool IsMainThread() const;
  // Makes the calling thread the main thread (for a program whose loop runs on another thread
  // than the one that made the runtime).
  void BindMainThread();
  std::size_t pending() const;
  // True once Drain has run.
  bool HasDrained() const;
  DispatcherHandle Handle() const { return DispatcherHandle(core_); }

 private:
  friend void detail::SetCurrentDispatcher(const Dispatcher*);
  std::shared_ptr<detail::DispatcherCore> core_;
};

// The current runtime's dispatcher; an empty handle when no runtime runs. Any thread.
DispatcherHandle CurrentDispatcher();
// The current runtime's dispatcher itself, or null. Main thread only: the pointer dies with the
// runtime; other threads hold CurrentDispatcher() instead.
Dispatcher* CurrentRuntimeDispatcher();
// Runs fn at once on the main thread (or when no runtime runs); otherwise posts it to the
// current runtime's dispatcher.
void RunOnMainThread(std::function<void()> fn);

}  // namespace engine
