#include "engine/routine/detail/scheduler.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

// The lifetime of a routine's state. Start allocates one RoutineState per started routine. Up to
// three holders refer to it by plain pointer: the owner's list of routines (while it is live),
// one entry in a wait list (`queued`, while it waits) and a resume in progress (`running`). It is
// deleted by whichever holder lets go last (Release checks the other two):
//   - Stopping (StopCoroutine, the object deactivated or destroyed) takes it off the owner's list
//     and destroys the coroutine frame at once, unless the routine is the one running: a routine
//     that stops itself is executing inside that frame, so AfterResume destroys it once the
//     resume returns.
//   - A stopped routine's wait entry is not searched for and erased (the timed waits are heaps,
//     and a stop may come from inside a pass over the very list); the entry stays, marked by the
//     state's `dead`, and is dropped when its pass reaches it. Only then is the state deleted,
//     so an entry never points at freed memory.
//
// Each pass takes its entries out before resuming any (a snapshot): a routine that waits again during
// the pass joins the fresh list and is resumed in a later pass, never twice in one. An entry also
// records the frame it began waiting in, so a wait never ends in the frame that started it.

namespace engine::detail {

namespace {

bool Later(const auto& a, const auto& b) {
  return a.deadline != b.deadline ? a.deadline > b.deadline : a.seq > b.seq;
}
}  // namespace

// The runtime ends: live routines are stopped, the states of stopped ones still waiting freed.
Scheduler::~Scheduler() {
  for (auto* list : {&nextFrame_, &seconds_, &realtime_, &fixed_, &endOfFrame_, &until_})
    for (Entry& e : *list) {
      e.state->queued = false;
      if (!e.state->dead)
        Kill(e.state);
      else
        Release(e.state);
    }
}

RoutineHandle Scheduler::Start(Behaviour& owner, Routine routine) {
  if (!owner.gameObject().activeInHierarchy()) {
    Debug::LogError("Coroutine couldn't be started because the game object '" + owner.gameObject().name() +
                    "' is inactive!");
    return {};
  }
  Routine::Handle h = routine.Release();
  if (!h) return {};
  auto* s = new RoutineState{h, &owner, nextId_++};
  h.promise().state = s;
  owner.routines_.push_back(s);
  ++live_;
  RoutineHandle handle{s->id};
  s->running = true;
  h.resume();
  s->running = false;
  AfterResume(s);
  return handle;
}

void Scheduler::Stop(Behaviour& owner, RoutineHandle handle) {
  for (RoutineState* s : owner.routines_)
    if (s->id == handle.id) {
      Kill(s);
      return;
    }
}

void Scheduler::StopAll(Behaviour& owner) {
  std::vector<RoutineState*> all = owner.routines_;
  for (RoutineState* s : all) Kill(s);
}

void Scheduler::Kill(RoutineState* s) {
  if (s->dead) return;
  s->dead = true;
  auto& list = s->owner->routines_;
  list.erase(std::remove(list.begin(), list.end(), s), list.end());
  --live_;
  if (s->running) return;  // destroyed when the running step returns
  if (s->top) {
    s->top.destroy();
    s->top = nullptr;
  }
  Release(s);
}

// Deletes the state when neither a wait entry nor a running resume still refers to it.
void Scheduler::Release(RoutineState* s) {
  if (!s->queued && !s->running) delete s;
}

void Scheduler::AfterResume(RoutineState* s) {
  if (!s->dead && s->top.done()) {
    if (auto ex = s->top.promise().exception) {
      try {
        std::rethrow_exception(ex);
      } catch (const std::exception& e) {
        Debug::LogException("Exception in routine of '" + s->owner->gameObject().name() + "': " + e.what());
      } catch (...) {
        Debug::LogException("Exception in routine of '" + s->owner->gameObject().name() + "'");
      }
    }
    Kill(s);
    return;
  }
  if (s->dead) {
    if (s->top) {
      s->top.destroy();
      s->top = nullptr;
    }
    Release(s);
  }
}

void Scheduler::Wait(WaitKind kind, Routine::Handle leaf, double seconds, std::function<bool()> predicate) {
  RoutineState* s = leaf.promise().state;
  s->queued = true;
  Entry e{s, leaf, Time::frameCount, 0, seq_++, std::move(predicate)};
  auto push_heap = [&](std::vector<Entry>& heap, double base) {
    e.deadline = base + seconds;
    heap.push_back(std::move(e));
    std::push_heap(heap.begin(), heap.end(), [](const Entry& a, const Entry& b) { return Later(a, b); });
  };
  switch (kind) {
    case WaitKind::NextFrame:
      nextFrame_.push_back(std::move(e));
      break;
    case WaitKind::Seconds:
      push_heap(seconds_, Time::timeAsDouble);
      break;
    case WaitKind::Realtime:
      push_heap(realtime_, Time::realtimeAsDouble);
      break;
    case WaitKind::FixedUpdate:
      fixed_.push_back(std::move(e));
      break;
    case WaitKind::EndOfFrame:
      endOfFrame_.push_back(std::move(e));
      break;
    case WaitKind::Until:
      until_.push_back(std::move(e));
      break;
    case WaitKind::While: {
      auto p = std::move(e.predicate);
      e.predicate = [p = std::move(p)] { return !p(); };
      until_.push_back(std::move(e));
      break;
    }
  }
}

void Scheduler::Resume(Entry& e) {
  RoutineState* s = e.state;
  s->queued = false;
  if (s->dead) {
    Release(s);
    return;
  }
  s->running = true;
  e.leaf.resume();
  s->running = false;
  AfterResume(s);
}

std::vector<Scheduler::Entry> Scheduler::TakeSpare() {
  std::vector<Entry> batch = std::move(spare_);
  batch.clear();
  return batch;
}

void Scheduler::GiveBack(std::vector<Entry>& batch) {
  batch.clear();
  if (batch.capacity() > spare_.capacity()) spare_ = std::move(batch);
}

void Scheduler::RunTimed(std::vector<Entry>& heap, double now) {
  auto cmp = [](const Entry& a, const Entry& b) { return Later(a, b); };
  if (heap.empty() || heap.front().deadline > now + Time::kDeadlineTolerance) return;
  std::vector<Entry> due = TakeSpare();
  while (!heap.empty() && heap.front().deadline <= now + Time::kDeadlineTolerance &&
         heap.front().frame < Time::frameCount) {
    std::pop_heap(heap.begin(), heap.end(), cmp);
    due.push_back(std::move(heap.back()));
    heap.pop_back();
  }
  for (Entry& e : due) Resume(e);
  GiveBack(due);
}

void Scheduler::RunFrameWaits() {
  if (!nextFrame_.empty()) {
    std::vector<Entry> batch = TakeSpare();
    batch.swap(nextFrame_);
    for (Entry& e : batch) {
      if (e.frame < Time::frameCount)
        Resume(e);
      else
        nextFrame_.push_back(std::move(e));  // waited during this frame's Update
    }
    GiveBack(batch);
  }
  RunTimed(seconds_, Time::timeAsDouble);
  RunTimed(realtime_, Time::realtimeAsDouble);
  if (!until_.empty()) {
    std::vector<Entry> batch = TakeSpare();
    batch.swap(until_);
    for (Entry& e : batch) {
      if (e.state->dead) {
        e.state->queued = false;
        Release(e.state);
        continue;
      }
      bool ready = false;
      if (e.frame < Time::frameCount) {
        try {
          ready = e.predicate();
        } catch (const std::exception& ex) {
          Debug::LogException(std::string("Exception in a wait condition: ") + ex.what());
          ready = true;
        }
      }
      if (ready)
        Resume(e);
      else
        until_.push_back(std::move(e));
    }
    GiveBack(batch);
  }
}

void Scheduler::RunFixedWaits() {
  if (fixed_.empty()) return;
  std::vector<Entry> batch = TakeSpare();
  batch.swap(fixed_);
  for (Entry& e : batch) Resume(e);
  GiveBack(batch);
}

void Scheduler::RunEndOfFrameWaits() {
  if (endOfFrame_.empty()) return;
  std::vector<Entry> batch = TakeSpare();
  batch.swap(endOfFrame_);
  for (Entry& e : batch) Resume(e);
  GiveBack(batch);
}

void Scheduler::AddInvoke(Behaviour& owner, std::string name, std::function<void()> fn, double delay,
                          double rate) {
  invokes_.push_back({&owner, std::move(name), std::make_shared<const std::function<void()>>(std::move(fn)),
                      Time::timeAsDouble + std::max(0.0, delay), rate, Time::frameCount, seq_++, false});
}

void Scheduler::CancelInvokes(Behaviour& owner, const std::string* name) {
  for (auto& inv : invokes_)
    if (inv.owner == &owner && (!name || inv.name == *name)) inv.cancelled = true;
}

bool Scheduler::IsInvoking(const Behaviour& owner, const std::string& name) const {
  for (auto& inv : invokes_)
    if (!inv.cancelled && inv.owner == &owner && (name.empty() || inv.name == name)) return true;
  return false;
}

void Scheduler::RunInvokes() {
  if (invokes_.empty()) return;
  const double now = Time::timeAsDouble + Time::kDeadlineTolerance;
  // Fire in deadline order; a repeating invoke may fire several times in one long frame.
  for (int guard = 0; guard < 1000; ++guard) {
    Invocation* next = nullptr;
    for (auto& inv : invokes_)
      if (!inv.cancelled && inv.due <= now && inv.frame < Time::frameCount &&
          inv.owner->gameObject().activeInHierarchy() &&
          (!next || inv.due < next->due || (inv.due == next->due && inv.seq < next->seq)))
        next = &inv;
    if (!next) break;
    std::shared_ptr<const std::function<void()>> fn = next->fn;
    Behaviour* owner = next->owner;
    if (next->rate > 0)
      next->due += next->rate;
    else
      next->cancelled = true;
    try {
      (*fn)();
    } catch (const std::exception& e) {
      Debug::LogException("Exception in Invoke of '" + owner->gameObject().name() + "': " + e.what());
    }
  }
  invokes_.erase(
      std::remove_if(invokes_.begin(), invokes_.end(), [](const Invocation& i) { return i.cancelled; }),
      invokes_.end());
}

}  // namespace engine::detail
