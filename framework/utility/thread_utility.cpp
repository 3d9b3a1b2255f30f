/*
 * Passes callbacks to the engine's main-thread dispatcher and runs named worker threads. Both
 * RunMethodInThread variants end in Start, which names a detached thread, runs the body through
 * RunLogged, then the callback, and completes the future last. Exceptions from bodies and
 * callbacks on a worker are caught there, so the future signals completion but not failure; the
 * outcome is in the log.
 */
#include "framework/utility/thread_utility.h"

#include <pthread.h>

#include "engine/core/runtime.h"
#include "engine/task/dispatcher.h"
#include "framework/logger/log.h"

namespace Quorvex::Utility {

namespace {

void NameThisThread(const std::string& name) {
  // Linux allows 15 bytes plus the terminating zero and refuses a longer name, so the name is cut
  // first.
  std::string shortName = name.substr(0, 15);
  pthread_setname_np(pthread_self(), shortName.c_str());
}

// Runs a thread body with the logging of its start and result.
void RunLogged(const std::string& name, const std::function<void()>& body) {
  // The handlers below go from specific to general: the abort and cancel types must come before
  // std::exception, or their own results would be lost.
  Log::InfoFormat("[Thread / {0}] Started", name);
  const char* result = "Success";
  try {
    body();
  } catch (const ThreadAbortException& abort) {
    try {
      // Returns normally when the abort wraps nothing; otherwise it throws the wrapped cause,
      // which the inner catch turns into the nested result.
      std::rethrow_if_nested(abort);
      Log::Error("Thread aborted while executing " + name);
      result = "Aborted";
    } catch (...) {
      Log::Error("Thread aborted with nested exception while executing " + name);
      result = "Aborted with nested exception";
    }
  } catch (const OperationCanceledException&) {
    // The result is left at "Success", since cancelling is not treated as an error.
    Log::Info("Async task cancelled.");
  } catch (const std::exception& e) {
    Log::ErrorFormat("Exception while executing thread:\n{0}", DescribeException(e));
    result = "Unexpected error";
  } catch (...) {
    Log::ErrorFormat("Exception while executing thread:\n{0}", "unknown exception");
    result = "Unexpected error";
  }
  Log::InfoFormat("[Thread / {0}] Result: {1}", name, result);
}

std::shared_future<void> Start(std::string name, std::function<void()> body, std::function<void()> callback) {
  // Shared so that the closure can complete the promise after this function has returned.
  auto done = std::make_shared<std::promise<void>>();
  std::shared_future<void> future = done->get_future().share();
  std::thread([name = std::move(name), body = std::move(body), callback = std::move(callback), done] {
    NameThisThread(name);
    RunLogged(name, body);
    // Runs whatever the body's result was, including after an exception or an abort.
    if (callback) {
      try {
        callback();
      } catch (const std::exception& e) {
        Log::ErrorFormat("Exception while executing thread:\n{0}", DescribeException(e));
      } catch (...) {
      }
    }
    // Comes after both try blocks, so a waiter is released even when the body or callback threw.
    done->set_value();
  }).detach();
  return future;
}

}  // namespace

// One main thread and one queue: both are the engine's (the runtime's thread and its dispatcher).

void ThreadUtility::SetMainThreadId() {
  if (auto* runtime = engine::Runtime::CurrentOrNull()) runtime->dispatcher().BindMainThread();
}

bool ThreadUtility::IsMainThread() { return engine::IsMainThread(); }

bool ThreadUtility::WasDispatched() {
  auto* runtime = engine::Runtime::CurrentOrNull();
  return runtime && runtime->dispatcher().HasDrained();
}

void ThreadUtility::ExecuteOnMainThread(std::function<void()> callback) {
  if (!callback) return;
  if (IsMainThread()) {
    if (!WasDispatched())
      Log::Warning(
          "The main-thread dispatcher ThreadUtility.InvokeAwaitingCallbacks was never called. It must be "
          "called every frame (the component-host service does that); running the callback at once.");
    // Runs in the caller's stack, so an exception reaches the caller, unlike one from a queued
    // callback.
    callback();
    return;
  }
  // Queued behind everything else handed to the main thread (task completions, native callbacks).
  engine::CurrentDispatcher().Post([callback = std::move(callback)] {
    // Caught inside the queued closure, so that the exception does not leave it during a drain.
    try {
      callback();
    } catch (const std::exception& e) {
      Log::ErrorFormat("Exception in a main-thread callback:\n{0}", DescribeException(e));
    } catch (...) {
      Log::Error("Exception in a main-thread callback.");
    }
  });
}

void ThreadUtility::InvokeAwaitingCallbacks() {
  // Without a runtime there is no queue, and the call does nothing.
  if (auto* runtime = engine::Runtime::CurrentOrNull()) runtime->dispatcher().Drain();
}

std::shared_future<void> ThreadUtility::RunMethodInThread(std::string name,
                                                          std::function<void()> targetMethod,
                                                          std::function<void()> callback) {
  // Gives back a future that is already complete, so wait() returns at once. No thread starts and
  // the callback is not called.
  if (!targetMethod) {
    Log::Error("Target method passed to the thread is null");
    std::promise<void> none;
    none.set_value();
    return none.get_future().share();
  }
  return Start(std::move(name), std::move(targetMethod), std::move(callback));
}

std::shared_future<void> ThreadUtility::RunMethodInThreadAsync(
    std::string name, std::function<std::future<void>()> targetMethod, std::function<void()> callback) {
  if (!targetMethod) {
    Log::Error("Target method passed to the thread is null");
    std::promise<void> none;
    none.set_value();
    return none.get_future().share();
  }
  auto body = [method = std::move(targetMethod)] {
    auto future = method();
    // get() blocks the worker and rethrows the method's exception into RunLogged, which sorts it
    // like one from a plain body. An invalid future counts as finished.
    if (future.valid()) future.get();
  };
  return Start(std::move(name), std::move(body), std::move(callback));
}

}  // namespace Quorvex::Utility
