#pragma once

// Task<T>: the result of an asynchronous operation (HTTP, consent, advertising id...).
//
//   engine::Task<int> Answer() { int x = co_await source.GetTask(); co_return x + 1; }
//
// A Task coroutine starts at once and runs until its first await. When the awaited task
// completes on another thread, the awaiting code resumes on the main thread through the
// runtime's dispatcher (inline when completed on the main thread). Failures travel as exceptions
// inside the task and are rethrown where it is awaited or its Result() read.
// A task whose producer goes away without completing it is abandoned: code awaiting it is
// dropped without resuming (its locals are destroyed), so nothing leaks.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/task/dispatcher.h"

namespace engine {

template <class T = void>
class Task;
template <class T = void>
class TaskCompletionSource;

// Raised by Result() of a task that has not completed.
struct TaskNotCompletedError : std::logic_error {
  TaskNotCompletedError() : std::logic_error("task has not completed") {}
};

namespace detail {

template <class T>
using TaskValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
struct TaskState {
  std::mutex mutex;
  bool done = false;
  bool abandoned = false;
  std::optional<TaskValue<T>> value;
  std::exception_ptr error;
  std::coroutine_handle<> waiter;
  Dispatcher* waiterDispatcher = nullptr;
  std::vector<std::function<void()>> callbacks;

  ~TaskState() {
    // Nobody can complete this any more: drop the code that waits for it.
    if (!done && waiter) waiter.destroy();
  }

  bool Complete(std::optional<TaskValue<T>> v, std::exception_ptr e) {
    std::coroutine_handle<> w;
    Dispatcher* d;
    std::vector<std::function<void()>> cbs;
    {
      std::lock_guard lock(mutex);
      if (done) return false;
      done = true;
      value = std::move(v);
      error = e;
      w = std::exchange(waiter, nullptr);
      d = waiterDispatcher;
      cbs.swap(callbacks);
    }
    if (w) {
      if (!d || d->IsMainThread())
        w.resume();
      else
        d->Post([w] { w.resume(); });
    }
    for (auto& cb : cbs) RunOnMainThread(std::move(cb));
    return true;
  }

  void Abandon() {
    std::coroutine_handle<> w;
    {
      std::lock_guard lock(mutex);
      if (done) return;
      abandoned = true;
      w = std::exchange(waiter, nullptr);
      callbacks.clear();
    }
    if (w) w.destroy();
  }
};

template <class T>
struct TaskPromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  std::suspend_never initial_suspend() noexcept { return {}; }
  std::suspend_never final_suspend() noexcept { return {}; }
  void unhandled_exception() { state->Complete(std::nullopt, std::current_exception()); }
  ~TaskPromiseBase() { state->Abandon(); }
};

template <class T>
struct TaskPromise : TaskPromiseBase<T> {
  Task<T> get_return_object();
  template <class U>
  void return_value(U&& v) {
    this->state->Complete(TaskValue<T>(std::forward<U>(v)), nullptr);
  }
};
template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
  Task<void> get_return_object();
  void return_void() { this->state->Complete(std::monostate{}, nullptr); }
};

template <class P>
struct IsTaskPromise : std::false_type {};
template <class U>
struct IsTaskPromise<TaskPromise<U>> : std::true_type {};

}  // namespace detail

template <class T>
class Task {
 public:
  using promise_type = detail::TaskPromise<T>;
  using State = detail::TaskState<T>;

  Task() = default;
  explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}

  bool valid() const { return state_ != nullptr; }
  bool IsCompleted() const {
    std::lock_guard lock(state_->mutex);
    return state_->done;
  }
  bool IsFaulted() const {
    std::lock_guard lock(state_->mutex);
    return state_->done && state_->error;
  }
  bool IsCompletedSuccessfully() const {
    std::lock_guard lock(state_->mutex);
    return state_->done && !state_->error;
  }
  std::exception_ptr Exception() const {
    std::lock_guard lock(state_->mutex);
    return state_->error;
  }
  // The value; rethrows the failure; throws TaskNotCompletedError when not done yet.
  decltype(auto) Result() const {
    std::lock_guard lock(state_->mutex);
    if (!state_->done) throw TaskNotCompletedError();
    if (state_->error) std::rethrow_exception(state_->error);
    if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*state_->value);
  }
  // Runs fn on the main thread once the task has completed (at once if it has, on the main thread).
  void ContinueWith(std::function<void(const Task&)> fn) const {
    Task self = *this;
    auto cb = [self, fn = std::move(fn)] { fn(self); };
    {
      std::lock_guard lock(state_->mutex);
      if (!state_->done) {
        state_->callbacks.push_back(std::move(cb));
        return;
      }
    }
    RunOnMainThread(std::move(cb));
  }

  static Task FromResult(detail::TaskValue<T> v) {
    auto s = std::make_shared<State>();
    s->Complete(std::move(v), nullptr);
    return Task(s);
  }
  static Task FromException(std::exception_ptr e) {
    auto s = std::make_shared<State>();
    s->Complete(std::nullopt, e);
    return Task(s);
  }

  // Awaiting, from another Task coroutine only.
  bool await_ready() const { return IsCompleted(); }
  template <class P>
  requires detail::IsTaskPromise<P>::value bool await_suspend(std::coroutine_handle<P> h) {
    std::lock_guard lock(state_->mutex);
    if (state_->done) return false;
    state_->waiter = h;
    state_->waiterDispatcher = CurrentDispatcher();
    return true;
  }
  decltype(auto) await_resume() const {
    if (state_->error) std::rethrow_exception(state_->error);
    if constexpr (!std::is_void_v<T>) return T(*state_->value);
  }

  const std::shared_ptr<State>& state() const { return state_; }

 private:
  static Dispatcher* CurrentDispatcher();
  std::shared_ptr<State> state_;
};

Dispatcher* CurrentRuntimeDispatcher();
template <class T>
Dispatcher* Task<T>::CurrentDispatcher() {
  return CurrentRuntimeDispatcher();
}

template <class T>
Task<T> detail::TaskPromise<T>::get_return_object() {
  return Task<T>(this->state);
}
inline Task<void> detail::TaskPromise<void>::get_return_object() { return Task<void>(this->state); }

// The producer side of a Task: completes it once, from any thread. Copies share the task; when the
// last copy goes away without completing it, the task is abandoned.
template <class T>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : owner_(std::make_shared<Owner>()) {}

  Task<T> GetTask() const { return Task<T>(owner_->state); }
  template <class U = detail::TaskValue<T>>
  void SetResult(U&& v = U()) {
    if (!TrySetResult(std::forward<U>(v))) throw std::logic_error("task already completed");
  }
  template <class U = detail::TaskValue<T>>
  bool TrySetResult(U&& v = U()) {
    return owner_->state->Complete(detail::TaskValue<T>(std::forward<U>(v)), nullptr);
  }
  void SetException(std::exception_ptr e) {
    if (!TrySetException(e)) throw std::logic_error("task already completed");
  }
  bool TrySetException(std::exception_ptr e) { return owner_->state->Complete(std::nullopt, e); }

 private:
  struct Owner {
    std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
    ~Owner() { state->Abandon(); }
  };
  std::shared_ptr<Owner> owner_;
};

}  // namespace engine
