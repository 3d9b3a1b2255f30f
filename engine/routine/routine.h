#pragma once

// Waiting routines: C++20 coroutines owned by a Behaviour.
//
//   engine::Routine Blink() {
//     while (true) { co_await engine::WaitForSeconds{0.5f}; Toggle(); }
//   }
//   StartCoroutine(Blink());
//
// StartCoroutine runs the body at once up to its first wait. Waits resume in the frame loop:
// NextFrame / WaitForSeconds / WaitForSecondsRealtime / WaitUntil after Update of a later frame,
// WaitForFixedUpdate after the next physics step, WaitForEndOfFrame after drawing. Awaiting
// another Routine runs it inside this one and resumes when it ends. A routine ends when its
// body returns, when stopped, or when its object is deactivated or destroyed.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

namespace detail {
struct RoutineState;
}

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    detail::RoutineState* state = nullptr;  // the started routine this one runs inside
    std::coroutine_handle<> continuation;   // the routine awaiting this one, if nested
    std::exception_ptr exception;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Awaiting a routine inside another runs it as part of the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle outer) noexcept;
  void await_resume();

  // Gives up ownership of the coroutine frame (used by the scheduler).
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// Identifies a started routine for StopCoroutine; stays valid (and harmless) after it ends.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// Resumes on the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes on the first frame whose game time is at least now + seconds.
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes on the first frame whose unscaled time is at least now + seconds.
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes after the next physics step.
struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes at the end of the current frame, after drawing.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Does not wait when the predicate already holds; otherwise it is tested once per frame, after
// Update, and the routine resumes in the first frame where it holds.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// The opposite of WaitUntil: waits while the predicate holds.
struct WaitWhile {
  std::function<bool()> predicate;
  bool await_ready() const { return !predicate(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

}  // namespace engine
