#pragma once

#include <cstdint>

namespace engine {

// The clock of the running engine, set by the frame loop. Game time is scaled by timeScale;
// "realtime" and "unscaled" values are not. Headless runs use a virtual clock for both, so
// they are exact and independent of the machine. Inside FixedUpdate, deltaTime reads
// fixedDeltaTime and time reads fixedTime, as physics code expects.
struct Time {
  static inline float time = 0;  // seconds of game time since start
  static inline double timeAsDouble = 0;
  static inline float deltaTime = 0;           // seconds of game time this frame
  static inline float fixedDeltaTime = 0.02f;  // seconds per physics step
  static inline float fixedTime = 0;           // game time of the current physics step
  static inline float unscaledTime = 0;
  static inline float unscaledDeltaTime = 0;
  static inline float realtimeSinceStartup = 0;  // seconds of real (or virtual real) time
  static inline double realtimeAsDouble = 0;
  static inline float timeScale = 1;  // 0 pauses game time
  static inline float maximumDeltaTime = 0.3333333f;
  static inline std::int64_t frameCount = 0;
  static inline bool inFixedTimeStep = false;

  // The one tolerance of every deadline on the clock (waits, Invoke timers, delayed destruction,
  // physics steps, tweens, a video's end): one this close ahead counts as reached. Sums of frame
  // times and durations given in float seconds (0.2f is a hair above 0.2 s) land a hair either
  // side of the exact value, and a deadline must not slip a whole frame for that.
  static constexpr double kDeadlineTolerance = 1e-6;
};

}  // namespace engine
