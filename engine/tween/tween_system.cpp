/*
 * Keeps the list of tweens and advances each of them once per update. Step adds the elapsed time,
 * waits out the delay, reads the start value once, then applies the eased blend or hands over to
 * Finish. Ending a tween only marks it dead, which hides it from lookups at once; OnUpdate frees
 * the marked ones after its loop.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/tween/detail/tween_state.h"

namespace engine {

namespace {

// Starts at 1 because 0 is the id of an empty handle.
std::atomic<int> nextId{1};

double Now(const detail::TweenState& s) {
  return s.ignoreTimeScale ? Time::realtimeAsDouble : Time::timeAsDouble;
}

int Passes(const detail::TweenState& s) { return s.loops == 0 ? 1 : s.loops; }

// Whether pass number `pass` runs from start to end.
bool Forward(const detail::TweenState& s, long long pass) { return !s.pingPong || pass % 2 == 0; }

}  // namespace

TweenSystem::TweenSystem() = default;
// Defined here, where TweenState is complete, because destroying the list's unique_ptrs needs the
// full type.
TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::current() { return Runtime::Current().GetSubsystem<TweenSystem>(); }

int TweenSystem::Add(std::unique_ptr<detail::TweenState> state) {
  state->id = nextId.fetch_add(1);
  state->clock = Now(*state);
  // Read before the move, which leaves state null.
  int id = state->id;
  tweens_.push_back(std::move(state));
  return id;
}

detail::TweenState* TweenSystem::Find(int id) {
  if (id == 0) return nullptr;
  for (auto& t : tweens_)
    if (t->id == id && !t->dead) return t.get();
  return nullptr;
}

bool TweenSystem::Cancel(int id) {
  detail::TweenState* s = Find(id);
  if (!s) return false;
  // Only marked: erasing here could free a state whose callback is running and shift the list
  // under the loop in OnUpdate.
  s->dead = true;
  return true;
}

int TweenSystem::Cancel(const GameObject& owner) {
  int n = 0;
  for (auto& t : tweens_)
    if (!t->dead && t->owned && t->owner.get() == &owner) {
      t->dead = true;
      ++n;
    }
  return n;
}

bool TweenSystem::Complete(int id) {
  detail::TweenState* s = Find(id);
  if (!s) return false;
  if (s->owned && !s->owner) {
    s->dead = true;
    return false;
  }
  // A tween still in its delay has not read its start value, and settle may need it, as when a
  // ping-pong of two passes ends where it began.
  if (!s->started) {
    s->started = true;
    if (s->begin && !s->begin()) {
      s->dead = true;
      return false;
    }
  }
  Finish(*s);
  return true;
}

void TweenSystem::CancelAll() {
  for (auto& t : tweens_) t->dead = true;
}

bool TweenSystem::IsTweening(const GameObject& owner) const {
  for (auto& t : tweens_)
    if (!t->dead && t->owned && t->owner.get() == &owner) return true;
  return false;
}

int TweenSystem::count() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->dead; }));
}

void TweenSystem::Finish(detail::TweenState& s) {
  // The exact end of the last pass: no blend arithmetic, so every curve lands on the value.
  int passes = Passes(s);
  // Passes count from 0, so two ping-pong passes end with pass 1, which runs backwards and lands
  // on the start. An endless tween has no last pass and takes the target.
  bool atEnd = EndsAtTarget(s.ease) && (passes < 0 || Forward(s, passes - 1));
  // Marked before the callbacks, so one that calls Complete or Cancel on this id finds nothing and
  // cannot finish it twice.
  s.dead = true;
  if (s.settle && !s.settle(atEnd)) return;
  if (s.onUpdate) s.onUpdate(atEnd ? 1.0f : 0.0f);
  if (s.onComplete) s.onComplete();
}

void TweenSystem::Step(detail::TweenState& s) {
  double now = Now(s);
  // A clock that went backwards adds nothing.
  s.elapsed += std::max(0.0, now - s.clock);
  s.clock = now;
  if (s.owned && !s.owner) {
    s.dead = true;  // the target is gone: end silently
    return;
  }
  if (s.elapsed + Time::kDeadlineTolerance < s.delay) return;
  if (!s.started) {
    s.started = true;
    if (s.begin && !s.begin()) {
      s.dead = true;
      return;
    }
  }
  double t = std::max(0.0, s.elapsed - s.delay);
  int passes = Passes(s);
  if (s.duration <= 0) {
    // Nothing to animate: a zero-length tween (looping or not) ends at its first step.
    Finish(s);
    return;
  }
  // With t = 1/6 and a duration of 0.1 the ratio is about 1.67, so this is pass 1. The tolerance
  // lets a frame that falls short by rounding still count as reaching the boundary.
  auto pass = static_cast<long long>(std::floor((t + Time::kDeadlineTolerance) / s.duration));
  if (passes > 0 && pass >= passes) {
    Finish(s);
    return;
  }
  // The tolerance can round pass up while t is just below its start; the clamp turns that negative
  // progress into 0.
  double progress = std::clamp((t - static_cast<double>(pass) * s.duration) / s.duration, 0.0, 1.0);
  float k = Evaluate(s.ease, static_cast<float>(Forward(s, pass) ? progress : 1 - progress));
  if (s.apply && !s.apply(k)) {
    s.dead = true;
    return;
  }
  if (s.onUpdate) s.onUpdate(k);
}

void TweenSystem::OnUpdate(float) {
  // Index loop: callbacks may add tweens (they take their first step in this loop too, with no
  // time elapsed yet) or cancel any.
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    // The state stays in place when a callback adds a tween and the vector reallocates; a
    // reference to the vector element would not.
    detail::TweenState* s = tweens_[i].get();
    if (s->dead) continue;
    try {
      Step(*s);
    } catch (const std::exception& e) {
      s->dead = true;
      Debug::LogException(std::string("Exception in a tween callback: ") + e.what());
    } catch (...) {
      s->dead = true;
      Debug::LogException("Exception in a tween callback");
    }
  }
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->dead; }),
                tweens_.end());
}

}  // namespace engine
