#include "engine/task/dispatcher.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine {

namespace detail {

// Shared by the dispatcher and its handles, so a handle held by a worker never points at freed
// memory. The queue is a lock-free stack: producers push with compare-and-swap, the main thread
// takes the whole stack with one exchange and reverses it into queue order. Closing swaps in a
// marker that makes every later push fail.
struct DispatcherCore {
  struct Node {
    std::function<void()> fn;
    Node* next;
  };
  static Node* ClosedMarker() {
    static Node marker{{}, nullptr};
    return &marker;
  }

  std::atomic<Node*> head{nullptr};
  std::atomic<std::ptrdiff_t> count{0};
  std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
  std::atomic<bool> drained{false};

  std::mutex parkedMutex;
  bool parkingClosed = false;
  std::unordered_map<const ParkedWork*, std::shared_ptr<ParkedWork>> parked;

  bool Push(std::function<void()> fn) {
    count.fetch_add(1, std::memory_order_relaxed);
    Node* node = new Node{std::move(fn), head.load(std::memory_order_relaxed)};
    for (;;) {
      if (node->next == ClosedMarker()) {
        count.fetch_sub(1, std::memory_order_relaxed);
        delete node;
        return false;
      }
      if (head.compare_exchange_weak(node->next, node, std::memory_order_release, std::memory_order_relaxed))
        return true;
    }
  }

  // The queued nodes in queue order (oldest first).
  Node* TakeAll(Node* replacement) {
    Node* taken = head.exchange(replacement, std::memory_order_acq_rel);
    if (taken == ClosedMarker()) return nullptr;
    Node* ordered = nullptr;
    while (taken) {
      Node* next = taken->next;
      taken->next = ordered;
      ordered = taken;
      taken = next;
    }
    return ordered;
  }

  bool IsMainThread() const {
    return mainThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
  }
};

}  // namespace detail

namespace {

using Core = detail::DispatcherCore;

// The current runtime's main thread (none when no runtime runs), read on every IsMainThread(),
// and its dispatcher, for posting from threads that hold no handle.
std::atomic<std::thread::id> gMainThread{};
std::mutex gCurrentMutex;
DispatcherHandle gCurrent;

}  // namespace

// ---- handle ----------------------------------------------------------------------------------

bool DispatcherHandle::Post(std::function<void()> fn) const { return core_ && core_->Push(std::move(fn)); }

bool DispatcherHandle::IsMainThread() const { return core_ && core_->IsMainThread(); }

bool DispatcherHandle::IsClosed() const {
  return !core_ || core_->head.load(std::memory_order_acquire) == Core::ClosedMarker();
}

bool DispatcherHandle::Park(const std::shared_ptr<detail::ParkedWork>& work) const {
  if (!core_ || !work) return false;
  std::lock_guard lock(core_->parkedMutex);
  if (core_->parkingClosed) return false;
  core_->parked.emplace(work.get(), work);
  return true;
}

void DispatcherHandle::Unpark(const detail::ParkedWork* work) const {
  if (!core_) return;
  std::shared_ptr<detail::ParkedWork> released;
  {
    std::lock_guard lock(core_->parkedMutex);
    auto it = core_->parked.find(work);
    if (it == core_->parked.end()) return;
    released = std::move(it->second);
    core_->parked.erase(it);
  }
  // `released` may be the last owner: it goes here, outside the lock.
}

// ---- dispatcher ------------------------------------------------------------------------------

Dispatcher::Dispatcher() : core_(std::make_shared<Core>()) {}

Dispatcher::~Dispatcher() {
  // Work queued after the last drain is dropped unrun; destroying it here keeps every closure's
  // destructor on the main thread.
  Core::Node* dropped = core_->TakeAll(Core::ClosedMarker());
  while (dropped) {
    Core::Node* next = dropped->next;
    delete dropped;
    dropped = next;
  }
  std::unordered_map<const detail::ParkedWork*, std::shared_ptr<detail::ParkedWork>> parked;
  {
    std::lock_guard lock(core_->parkedMutex);
    core_->parkingClosed = true;
    parked.swap(core_->parked);
  }
  for (auto& [key, work] : parked) {
    try {
      work->DropAtClose();
    } catch (...) {
      // Destructors of dropped work do not throw; nothing to report if one does.
    }
  }
}

void Dispatcher::Post(std::function<void()> fn) { core_->Push(std::move(fn)); }

std::size_t Dispatcher::pending() const {
  auto n = core_->count.load(std::memory_order_relaxed);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool Dispatcher::HasDrained() const { return core_->drained.load(std::memory_order_relaxed); }

bool Dispatcher::IsMainThread() const { return core_->IsMainThread(); }

void Dispatcher::BindMainThread() {
  core_->mainThread.store(std::this_thread::get_id());
  std::lock_guard lock(gCurrentMutex);
  if (gCurrent.core_ == core_) gMainThread.store(std::this_thread::get_id(), std::memory_order_release);
}

std::size_t Dispatcher::Drain() {
  core_->drained.store(true, std::memory_order_relaxed);
  Core::Node* node = core_->TakeAll(nullptr);
  std::size_t ran = 0;
  while (node) {
    Core::Node* next = node->next;
    try {
      node->fn();
    } catch (const std::exception& e) {
      Debug::LogException(std::string("Exception in main-thread callback: ") + e.what());
    } catch (...) {
      Debug::LogException("Exception in main-thread callback");
    }
    delete node;
    core_->count.fetch_sub(1, std::memory_order_relaxed);
    ++ran;
    node = next;
  }
  return ran;
}

// ---- the current dispatcher ------------------------------------------------------------------

void detail::SetCurrentDispatcher(const Dispatcher* dispatcher) {
  std::lock_guard lock(gCurrentMutex);
  gCurrent = dispatcher ? dispatcher->Handle() : DispatcherHandle();
  gMainThread.store(dispatcher ? dispatcher->core_->mainThread.load() : std::thread::id(),
                    std::memory_order_release);
}

void detail::MainThreadViolation(const char* what) {
  std::fprintf(stderr, "%s is main thread only, but was used from another thread\n", what);
  std::fflush(stderr);
  std::abort();
}

bool IsMainThread() {
  const std::thread::id main = gMainThread.load(std::memory_order_acquire);
  return main == std::thread::id() || main == std::this_thread::get_id();
}

DispatcherHandle CurrentDispatcher() {
  std::lock_guard lock(gCurrentMutex);
  return gCurrent;
}

void RunOnMainThread(std::function<void()> fn) {
  if (IsMainThread()) {
    fn();
    return;
  }
  CurrentDispatcher().Post(std::move(fn));
}

}  // namespace engine
