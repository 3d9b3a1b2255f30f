#include "engine/task/delay.h"

#include <cstdint>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/subsystem.h"
#include "engine/core/time.h"

namespace engine {

namespace {

// The pending delays of one runtime; they end with it (their tasks are abandoned then).
class DelayTimers : public Subsystem {
 public:
  Task<> Add(double seconds, bool realtime) {
    TaskCompletionSource<> source;
    Task<> task = source.GetTask();
    const double now = realtime ? Time::realtimeAsDouble : Time::timeAsDouble;
    pending_.push_back({now + seconds, Time::frameCount, realtime, std::move(source)});
    return task;
  }

  void OnUpdate(float) override {
    if (pending_.empty()) return;
    // Completing resumes awaiting code at once, which may ask for new delays: take the due ones
    // out first.
    std::vector<TaskCompletionSource<>> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
      const double now = it->realtime ? Time::realtimeAsDouble : Time::timeAsDouble;
      if (it->frame < Time::frameCount && it->deadline <= now + Time::kDeadlineTolerance) {
        due.push_back(std::move(it->source));
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& source : due) source.TrySetResult();
  }

 private:
  struct Pending {
    double deadline;
    std::int64_t frame;
    bool realtime;
    TaskCompletionSource<> source;
  };
  std::vector<Pending> pending_;
};

Task<> Start(float seconds, bool realtime) {
  WENDLOW_ASSERT_MAIN_THREAD("engine::Delay");
  Runtime* runtime = Runtime::CurrentOrNull();
  if (!runtime) return Task<>::FromResult({});
  return runtime->GetSubsystem<DelayTimers>().Add(seconds > 0 ? seconds : 0, realtime);
}

}  // namespace

Task<> Delay(float seconds) { return Start(seconds, false); }
Task<> DelayRealtime(float seconds) { return Start(seconds, true); }

}  // namespace engine
