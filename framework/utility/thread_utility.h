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

// The main thread and the queue to it are the engine's: the thread that made the runtime, and its
// dispatcher, which the frame loop drains before Update and which also carries task completions.
// Everything handed over runs in the order it was queued, whoever queued it.
class ThreadUtility {
 public:
  // Records the calling thread as the main thread (the engine's main-thread identity; the
  // component host calls it on the main thread at start).
  static void SetMainThreadId();
  // True on the engine's main thread (on every thread when no engine runtime runs).
  static bool IsMainThread();
  // True once the main-thread queue has been drained (by the frame loop or by
  // InvokeAwaitingCallbacks).
  static bool WasDispatched();

  // On the main thread runs `callback` at once (warning first if the queue was never drained); on
  // any other thread queues it on the engine's dispatcher for the next drain. A null callback is
  // ignored; one that throws is logged. Without an engine runtime every thread counts as the main
  // thread.
  static void ExecuteOnMainThread(std::function<void()> callback);
  // Runs everything queued for the main thread so far, in the order queued (main thread). A
  // throwing callback is logged and the others still run.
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
};

}  // namespace Quorvex::Utility
