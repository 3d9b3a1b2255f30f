#pragma once
// The engine's one main-thread identity: the thread that made the current runtime (the frame
// loop's thread). Engine state that is main thread only (the clock, stored settings, the random
// source) checks its caller with WENDLOW_ASSERT_MAIN_THREAD in builds with assertions (the test
// and ThreadSanitizer trees); release builds (NDEBUG) compile the checks out.

namespace engine {

// True on the current runtime's main thread; true on every thread when no runtime runs.
bool IsMainThread();

namespace detail {
// Writes "<what> is main thread only, but was used from another thread" and aborts.
[[noreturn]] void MainThreadViolation(const char* what);
}  // namespace detail

}  // namespace engine

#ifdef NDEBUG
#define WENDLOW_ASSERT_MAIN_THREAD(what) static_cast<void>(0)
#else
#define WENDLOW_ASSERT_MAIN_THREAD(what) \
  (::engine::IsMainThread() ? static_cast<void>(0) : ::engine::detail::MainThreadViolation(what))
#endif
