/*
 * Links coroutines to the scheduler and to each other. Awaiting a time, frame phase or predicate
 * hands the coroutine to the current runtime's scheduler; awaiting another Routine moves control
 * straight into it, and back when it ends, with no scheduler in between. A Routine owns its
 * coroutine frame and destroys it unless it was moved from or released.
 */
#include "engine/routine/routine.h"

#include "engine/core/runtime.h"
#include "engine/routine/detail/scheduler.h"

namespace engine {

namespace {
detail::Scheduler& S() { return Runtime::Current().scheduler(); }
}  // namespace

// A nested routine continues its awaiter; a top-level one has none, and the no-op coroutine
// returns control to whoever resumed it.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  if (auto c = h.promise().continuation) return c;
  return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle outer) noexcept {
  // Handed down at each level, so a wait deep inside still belongs to the started routine.
  handle_.promise().state = outer.promise().state;
  handle_.promise().continuation = outer;
  return handle_;
}

void Routine::await_resume() {
  // An exception kept by the inner body comes out here, at the outer routine's co_await.
  if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
}

void NextFrame::await_suspend(Routine::Handle h) const { S().Wait(detail::WaitKind::NextFrame, h, 0, {}); }
void WaitForSeconds::await_suspend(Routine::Handle h) const {
  S().Wait(detail::WaitKind::Seconds, h, seconds, {});
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  S().Wait(detail::WaitKind::Realtime, h, seconds, {});
}
void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
  S().Wait(detail::WaitKind::FixedUpdate, h, 0, {});
}
void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
  S().Wait(detail::WaitKind::EndOfFrame, h, 0, {});
}
void WaitUntil::await_suspend(Routine::Handle h) const { S().Wait(detail::WaitKind::Until, h, 0, predicate); }
void WaitWhile::await_suspend(Routine::Handle h) const { S().Wait(detail::WaitKind::While, h, 0, predicate); }

}  // namespace engine
