#pragma once

#include <cstdint>

#include "engine/core/main_thread.h"

namespace engine {

namespace detail {

// One value of the clock. It reads and assigns as a plain T; where assertions are on, every read
// and write checks that it comes from the main thread (a worker reading the clock races with the
// frame loop that sets it).
template <class T>
class ClockValue {
 public:
  constexpr ClockValue(T value = T()) : value_(value) {}
  ClockValue(const ClockValue&) = delete;
  ClockValue& operator=(const ClockValue& other) { return *this = static_cast<T>(other); }
  ClockValue& operator=(T value) {
    WENDLOW_ASSERT_MAIN_THREAD("engine::Time");
    value_ = value;
    return *this;
  }
  operator T() const {
    WENDLOW_ASSERT_MAIN_THREAD("engine::Time");
    return value_;
  }

 private:
  T value_;
};

}  // namespace detail

// The clock of the running engine, set by the frame loop; main thread only. Game time is scaled by
// timeScale; "realtime" and "unscaled" values are not. Headless runs use a virtual clock for both,
// so they are exact and independent of the machine. Inside FixedUpdate, deltaTime reads
// fixedDeltaTime and time reads fixedTime, as physics code expects. Each member reads as its plain
// type (float, double, bool, std::int64_t); where a template deduces from it (std::max), name the
// type: std::max<float>(Time::deltaTime, x).
struct Time {
  template <class T>
  using Value = detail::ClockValue<T>;

  static inline Value<float> time = 0;  // seconds of game time since start
  static inline Value<double> timeAsDouble = 0;
  static inline Value<float> deltaTime = 0;           // seconds of game time this frame
  static inline Value<float> fixedDeltaTime = 0.02f;  // seconds per physics step
  static inline Value<float> fixedTime = 0;           // game time of the current physics step
  static inline Value<float> unscaledTime = 0;
  static inline Value<float> unscaledDeltaTime = 0;
  static inline Value<float> realtimeSinceStartup = 0;  // seconds of real (or virtual real) time
  static inline Value<double> realtimeAsDouble = 0;
  static inline Value<float> timeScale = 1;  // 0 pauses game time
  static inline Value<float> maximumDeltaTime = 0.3333333f;
  static inline Value<std::int64_t> frameCount = 0;
  static inline Value<bool> inFixedTimeStep = false;

  // The one tolerance of every deadline on the clock (waits, Invoke timers, delayed destruction,
  // physics steps, tweens, a video's end): one this close ahead counts as reached. Sums of frame
  // times and durations given in float seconds (0.2f is a hair above 0.2 s) land a hair either
  // side of the exact value, and a deadline must not slip a whole frame for that.
  static constexpr double kDeadlineTolerance = 1e-6;
};

}  // namespace engine
