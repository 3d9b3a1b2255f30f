#pragma once

// Task<T>: the result of an asynchronous operation (HTTP, consent, advertising id...), and the
// coroutine type that awaits such results.
//
//   engine::Task<int> Answer() { int x = co_await source.GetTask(); co_return x + 1; }
//
// Producing: a TaskCompletionSource<T> completes its task once (SetResult / SetException, or the
// Try forms), from any thread. Failures travel as exceptions inside the task and are rethrown
// where it is awaited or its Result() read.
//
// Consuming, from the main thread:
//  - `co_await task` inside a Task coroutine. A Task coroutine starts at once and runs until its
//    first await. Any number of coroutines may await one task; they resume in the order they
//    started waiting.
//  - `co_await task` inside an engine::Routine: the routine resumes in the first frame (after
//    Update) in which the task has completed; a task abandoned by its producer ends the routine
//    with TaskAbandonedError.
//  - ContinueWith(fn): fn runs on the main thread once the task has completed.
//  - co_await Delay(seconds) / DelayRealtime(seconds) (task/delay.h): waits on the game clock.
//
// Threads. A completion on the main thread resumes the awaiting code at once, inside the
// completing call; a completion on another thread hands it to the main-thread dispatcher, so it
// resumes at the next drain (step 3 of the next frame). Each awaiter remembers the dispatcher of
// the runtime it awaited under through a handle that outlives the runtime: when the runtime ends
// first, code still awaiting is destroyed there, on the main thread, and a later completion
// (a worker whose transfer timed out after the test ended) completes into nothing.
//
// Abandoning. A task whose producer goes away without completing it (the last copy of its
// TaskCompletionSource, or a Task coroutine destroyed while suspended) is abandoned: code awaiting
// it is destroyed without resuming (its locals' destructors run), on the main thread, so nothing
// leaks and nothing of the main thread's runs on a worker.
//
// Without a runtime (tools, plain unit tests) there is no main thread: awaiting code resumes on
// whichever thread completes the task.

#include <atomic>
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

#include "engine/routine/routine.h"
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

// Raised where a routine awaited a task that its producer abandoned.
struct TaskAbandonedError : std::logic_error {
  TaskAbandonedError() : std::logic_error("task was abandoned by its producer") {}
};

namespace detail {

template <class T>
using TaskValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// One piece of code waiting for a task: a suspended coroutine or a ContinueWith callback. It runs
// or is dropped exactly once (Take), on the main thread of the dispatcher it waited under.
class TaskContinuation final : public ParkedWork {
 public:
  TaskContinuation(std::coroutine_handle<> frame, std::function<void()> callback)
      : frame_(frame), callback_(std::move(callback)) {}
  ~TaskContinuation() override = default;

  // Registers with the current runtime's dispatcher so that its end drops this; without a runtime
  // (or with one already ending) it runs wherever the task completes.
  void Attach() {
    DispatcherHandle current = CurrentDispatcher();
    if (current && current.Park(SharedThis())) dispatcher_ = std::move(current);
  }
  void SetSelf(const std::shared_ptr<TaskContinuation>& self) { self_ = self; }

  // The task completed: resume or run, here when on the right thread, otherwise through the
  // dispatcher.
  void Deliver() {
    Hand([this] { Run(); });
  }
  // The task was abandoned: destroy without running, on the right thread.
  void Abandon() {
    Hand([this] { Drop(); });
  }
  void DropAtClose() override {
    if (Take()) Drop();
  }
  // Not needed after all (the task completed before it was registered): forgets it unrun.
  void Discard() {
    if (Take()) {
      frame_ = nullptr;
      callback_ = nullptr;
      dispatcher_.Unpark(this);
    }
  }

 private:
  template <class F>
  void Hand(F&& action) {
    if (!dispatcher_ || dispatcher_.IsMainThread()) {
      if (Take()) {
        dispatcher_.Unpark(this);
        action();
      }
      return;
    }
    // The posted closure keeps this alive until it runs or is dropped at close.
    auto self = SharedThis();
    dispatcher_.Post([self, action = std::forward<F>(action)]() mutable {
      if (self->Take()) {
        self->dispatcher_.Unpark(self.get());
        action();
      }
    });
  }
  bool Take() { return !taken_.exchange(true, std::memory_order_acq_rel); }
  void Run() {
    if (frame_) {
      std::exchange(frame_, nullptr).resume();
    } else if (callback_) {
      auto callback = std::move(callback_);
      callback_ = nullptr;
      callback();
    }
  }
  void Drop() {
    if (frame_) std::exchange(frame_, nullptr).destroy();
    callback_ = nullptr;
  }
  std::shared_ptr<TaskContinuation> SharedThis() const { return self_.lock(); }

  std::coroutine_handle<> frame_;
  std::function<void()> callback_;
  DispatcherHandle dispatcher_;
  std::atomic<bool> taken_{false};
  std::weak_ptr<TaskContinuation> self_;
};

inline std::shared_ptr<TaskContinuation> MakeContinuation(std::coroutine_handle<> frame,
                                                          std::function<void()> callback) {
  auto c = std::make_shared<TaskContinuation>(frame, std::move(callback));
  c->SetSelf(c);
  c->Attach();
  return c;
}

template <class T>
struct TaskState {
  std::mutex mutex;
  bool done = false;
  bool abandoned = false;
  std::optional<TaskValue<T>> value;
  std::exception_ptr error;
  std::vector<std::shared_ptr<TaskContinuation>> continuations;

  ~TaskState() { Abandon(); }

  bool Complete(std::optional<TaskValue<T>> v, std::exception_ptr e) {
    std::vector<std::shared_ptr<TaskContinuation>> waiting;
    {
      std::lock_guard lock(mutex);
      if (done || abandoned) return false;
      done = true;
      value = std::move(v);
      error = e;
      waiting.swap(continuations);
    }
    for (auto& c : waiting) c->Deliver();
    return true;
  }

  void Abandon() {
    std::vector<std::shared_ptr<TaskContinuation>> waiting;
    {
      std::lock_guard lock(mutex);
      if (done || abandoned) return;
      abandoned = true;
      waiting.swap(continuations);
    }
    for (auto& c : waiting) c->Abandon();
  }

  enum class WaitResult { Waiting, Done, Abandoned };
  // Adds a continuation unless the task is already done or abandoned.
  WaitResult Wait(const std::shared_ptr<TaskContinuation>& c) {
    std::lock_guard lock(mutex);
    if (done) return WaitResult::Done;
    if (abandoned) return WaitResult::Abandoned;
    continuations.push_back(c);
    return WaitResult::Waiting;
  }

  bool Finished() {
    std::lock_guard lock(mutex);
    return done || abandoned;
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

  // An empty task (valid() is false); assign one to use it.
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
  // True when its producer went away without completing it.
  bool IsAbandoned() const {
    std::lock_guard lock(state_->mutex);
    return state_->abandoned;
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
  // Runs fn on the main thread once the task has completed: at once when it already has and this
  // is the main thread. Never runs for an abandoned task.
  void ContinueWith(std::function<void(const Task&)> fn) const {
    Task self = *this;
    auto continuation = detail::MakeContinuation(nullptr, [self, fn = std::move(fn)] { fn(self); });
    switch (state_->Wait(continuation)) {
      case State::WaitResult::Waiting:
        break;
      case State::WaitResult::Done:
        continuation->Deliver();
        break;
      case State::WaitResult::Abandoned:
        continuation->Abandon();
        break;
    }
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

  // Awaiting from a Task coroutine or a Routine (see the top of this file).
  bool await_ready() const {
    std::lock_guard lock(state_->mutex);
    return state_->done;
  }
  template <class P>
  requires detail::IsTaskPromise<P>::value bool await_suspend(std::coroutine_handle<P> h) {
    // Nothing of this awaiter (which lives in the suspended frame) is touched once the
    // continuation is published: another thread may resume or destroy the frame from then on.
    std::shared_ptr<State> state = state_;
    auto continuation = detail::MakeContinuation(h, nullptr);
    switch (state->Wait(continuation)) {
      case State::WaitResult::Waiting:
        return true;
      case State::WaitResult::Done:
        continuation->Discard();
        return false;
      case State::WaitResult::Abandoned:
        // Dropped like any other awaiter of an abandoned task (the frame stays suspended).
        continuation->Abandon();
        return true;
    }
    return true;
  }
  void await_suspend(Routine::Handle h) {
    std::shared_ptr<State> state = state_;
    WaitUntil{[state] { return state->Finished(); }}.await_suspend(h);
  }
  decltype(auto) await_resume() const {
    std::lock_guard lock(state_->mutex);
    if (!state_->done) throw TaskAbandonedError();
    if (state_->error) std::rethrow_exception(state_->error);
    if constexpr (!std::is_void_v<T>) return T(*state_->value);
  }

  const std::shared_ptr<State>& state() const { return state_; }

 private:
  std::shared_ptr<State> state_;
};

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
  // Completes with a value; throws std::logic_error when already completed.
  template <class U = detail::TaskValue<T>>
  void SetResult(U&& v = U()) {
    if (!TrySetResult(std::forward<U>(v))) throw std::logic_error("task already completed");
  }
  // Completes with a value; false when already completed.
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
