#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/routine/routine.h"

namespace engine {
class Behaviour;
}

namespace engine::detail {

// A started routine. Lives while the routine runs; a stopped routine's state stays until the
// wait list entry that refers to it is consumed.
struct RoutineState {
  Routine::Handle top;
  Behaviour* owner = nullptr;
  std::uint64_t id = 0;
  bool dead = false;
  bool running = false;
  bool queued = false;
};

enum class WaitKind { NextFrame, Seconds, Realtime, FixedUpdate, EndOfFrame, Until, While };

// Resumes waiting routines in their frame phases, and fires Invoke timers.
class Scheduler {
 public:
  ~Scheduler();

  RoutineHandle Start(Behaviour& owner, Routine routine);
  void Stop(Behaviour& owner, RoutineHandle handle);
  void StopAll(Behaviour& owner);
  // Called by the awaitables.
  void Wait(WaitKind kind, Routine::Handle leaf, double seconds, std::function<bool()> predicate);

  void RunFrameWaits();       // after Update
  void RunFixedWaits();       // after each physics step
  void RunEndOfFrameWaits();  // after drawing

  void AddInvoke(Behaviour& owner, std::string name, std::function<void()> fn, double delay, double rate);
  void CancelInvokes(Behaviour& owner, const std::string* name);
  bool IsInvoking(const Behaviour& owner, const std::string& name) const;
  void RunInvokes();

  std::size_t runningRoutines() const { return live_; }

 private:
  struct Entry {
    RoutineState* state;
    std::coroutine_handle<> leaf;
    std::int64_t frame;
    double deadline;
    std::uint64_t seq;
    std::function<bool()> predicate;
  };
  struct Invocation {
    Behaviour* owner;
    std::string name;
    // Shared so that firing takes a reference, not a copy of the closure (the list may grow
    // while it runs).
    std::shared_ptr<const std::function<void()>> fn;
    double due;
    double rate;
    std::int64_t frame;
    std::uint64_t seq;
    bool cancelled;
  };
  void Resume(Entry& e);
  void AfterResume(RoutineState* s);
  void Kill(RoutineState* s);
  void Release(RoutineState* s);
  void RunTimed(std::vector<Entry>& heap, double now);
  // A batch list kept between frames, so moving a batch out allocates nothing once warm.
  std::vector<Entry> TakeSpare();
  void GiveBack(std::vector<Entry>& batch);

  std::vector<Entry> nextFrame_, seconds_, realtime_, fixed_, endOfFrame_, until_, spare_;
  std::vector<Invocation> invokes_;
  std::uint64_t nextId_ = 1, seq_ = 0;
  std::size_t live_ = 0;
};

}  // namespace engine::detail
