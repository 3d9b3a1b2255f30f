#include "engine/task/dispatcher.h"

#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/task/task.h"

namespace engine {

Dispatcher::Dispatcher() : mainThread_(std::this_thread::get_id()) {}

void Dispatcher::Post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(fn));
}

std::size_t Dispatcher::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

std::size_t Dispatcher::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  for (auto& fn : batch) {
    try {
      fn();
    } catch (const std::exception& e) {
      Debug::LogException(std::string("Exception in main-thread callback: ") + e.what());
    } catch (...) {
      Debug::LogException("Exception in main-thread callback");
    }
  }
  return batch.size();
}

bool IsMainThread() {
  Runtime* rt = Runtime::CurrentOrNull();
  return !rt || rt->dispatcher().IsMainThread();
}

void RunOnMainThread(std::function<void()> fn) {
  Runtime* rt = Runtime::CurrentOrNull();
  if (!rt || rt->dispatcher().IsMainThread()) {
    fn();
    return;
  }
  rt->dispatcher().Post(std::move(fn));
}

Dispatcher* CurrentRuntimeDispatcher() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? &rt->dispatcher() : nullptr;
}

}  // namespace engine
