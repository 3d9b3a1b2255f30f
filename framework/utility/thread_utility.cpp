#include "framework/utility/thread_utility.h"

#include <pthread.h>

#include <atomic>
#include <vector>

#include "engine/core/static_reset.h"
#include "framework/logger/log.h"

namespace Quorvex::Utility {

namespace {

// Pending callbacks: a lock-free stack pushed with compare-and-swap and taken whole with one
// exchange, then reversed into queue order.
struct Node {
  std::function<void()> callback;
  Node* next;
};

std::atomic<Node*> gPending{nullptr};
std::atomic<std::thread::id> gMainThread{std::this_thread::get_id()};
std::atomic<bool> gWasDispatched{false};

void FreeList(Node* node) {
  while (node) {
    Node* next = node->next;
    delete node;
    node = next;
  }
}

engine::StaticReset gReset([] {
  ThreadUtility::Reset();
  ThreadUtility::SetMainThreadId();
});

void NameThisThread(const std::string& name) {
  std::string shortName = name.substr(0, 15);
  pthread_setname_np(pthread_self(), shortName.c_str());
}

// Runs a thread body with the logging of its start and result.
void RunLogged(const std::string& name, const std::function<void()>& body) {
  Log::InfoFormat("[Thread / {0}] Started", name);
  const char* result = "Success";
  try {
    body();
  } catch (const ThreadAbortException& abort) {
    try {
      std::rethrow_if_nested(abort);
      Log::Error("Thread aborted while executing " + name);
      result = "Aborted";
    } catch (...) {
      Log::Error("Thread aborted with nested exception while executing " + name);
      result = "Aborted with nested exception";
    }
  } catch (const OperationCanceledException&) {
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
  auto done = std::make_shared<std::promise<void>>();
  std::shared_future<void> future = done->get_future().share();
  std::thread([name = std::move(name), body = std::move(body), callback = std::move(callback), done] {
    NameThisThread(name);
    RunLogged(name, body);
    if (callback) {
      try {
        callback();
      } catch (const std::exception& e) {
        Log::ErrorFormat("Exception while executing thread:\n{0}", DescribeException(e));
      } catch (...) {
      }
    }
    done->set_value();
  }).detach();
  return future;
}

}  // namespace

void ThreadUtility::SetMainThreadId() { gMainThread = std::this_thread::get_id(); }
bool ThreadUtility::IsMainThread() { return std::this_thread::get_id() == gMainThread.load(); }
bool ThreadUtility::WasDispatched() { return gWasDispatched.load(); }

void ThreadUtility::ExecuteOnMainThread(std::function<void()> callback) {
  if (!callback) return;
  if (IsMainThread()) {
    if (!gWasDispatched.load())
      Log::Warning(
          "The main-thread dispatcher ThreadUtility.InvokeAwaitingCallbacks was never called. It must be "
          "called "
          "every frame (the component-host service does that); running the callback at once.");
    callback();
    return;
  }
  Node* node = new Node{std::move(callback), gPending.load(std::memory_order_relaxed)};
  while (!gPending.compare_exchange_weak(node->next, node, std::memory_order_release,
                                         std::memory_order_relaxed)) {
  }
}

void ThreadUtility::InvokeAwaitingCallbacks() {
  gWasDispatched = true;
  Node* taken = gPending.exchange(nullptr, std::memory_order_acquire);
  Node* ordered = nullptr;
  while (taken) {
    Node* next = taken->next;
    taken->next = ordered;
    ordered = taken;
    taken = next;
  }
  while (ordered) {
    Node* next = ordered->next;
    try {
      ordered->callback();
    } catch (const std::exception& e) {
      Log::ErrorFormat("Exception in a main-thread callback:\n{0}", DescribeException(e));
    } catch (...) {
      Log::Error("Exception in a main-thread callback.");
    }
    delete ordered;
    ordered = next;
  }
}

std::shared_future<void> ThreadUtility::RunMethodInThread(std::string name,
                                                          std::function<void()> targetMethod,
                                                          std::function<void()> callback) {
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
    if (future.valid()) future.get();
  };
  return Start(std::move(name), std::move(body), std::move(callback));
}

void ThreadUtility::Reset() {
  FreeList(gPending.exchange(nullptr));
  gWasDispatched = false;
}

}  // namespace Quorvex::Utility
