#pragma once
// Main-thread dispatch for callbacks from worker and platform threads, and named worker threads.

#include <functional>
#include <future>
#include <string>
#include <thread>

#include "framework/core/exceptions.h"

namespace Quorvex::Utility {

// Thrown inside a thread body to abort it (optionally wrapping the cause with std::nested_exception).
class ThreadAbortException : public Exception {
 public:
  ThreadAbortException() : Exception("Thread was being aborted.") {}
  const char* TypeName() const noexcept override { return "System.Threading.ThreadAbortException"; }
};

// Thrown by an asynchronous thread body that was cancelled.
class OperationCanceledException : public Exception {
 public:
  OperationCanceledException() : Exception("The operation was canceled.") {}
  const char* TypeName() const noexcept override { return "System.OperationCanceledException"; }
};

class ThreadUtility {
 public:
  // Records the calling thread as the main thread (called once at start on the main thread).
  static void SetMainThreadId();
  static bool IsMainThread();
  // True once InvokeAwaitingCallbacks has run.
  static bool WasDispatched();

  // On the main thread runs `callback` at once (warning first if the dispatcher never ran); on
  // any other thread queues it for the next InvokeAwaitingCallbacks. A null callback is ignored.
  static void ExecuteOnMainThread(std::function<void()> callback);
  // Runs every queued callback in the order queued (main thread, once per frame). A throwing
  // callback is logged and the others still run.
  static void InvokeAwaitingCallbacks();

  // Runs `targetMethod` on a new thread named `name`, logging its start and result, then calls
  // `callback` on that thread. The future completes after the callback.
  static std::shared_future<void> RunMethodInThread(std::string name, std::function<void()> targetMethod,
                                                    std::function<void()> callback = {});
  // The same for an asynchronous method, whose result is waited for on the new thread; a
  // cancelled operation (OperationCanceledException) counts as handled.
  static std::shared_future<void> RunMethodInThreadAsync(std::string name,
                                                         std::function<std::future<void>()> targetMethod,
                                                         std::function<void()> callback = {});

  // Drops queued callbacks and the dispatch flag (a new run).
  static void Reset();
};

}  // namespace Quorvex::Utility
