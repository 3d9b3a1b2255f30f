#pragma once
// Waiting on the engine's clock from a Task coroutine (retries, polling):
//
//   engine::Task<> Poll() { while (!Ready()) co_await engine::Delay(0.5f); }

#include "engine/task/task.h"

namespace engine {

// A task that completes once `seconds` of game time have passed: in the first later frame whose
// game time is at least now + seconds, after that frame's routines and Invoke timers. Game time
// stands still while the time scale is 0. Main thread. Without a runtime it is complete at once.
Task<> Delay(float seconds);
// The same on the unscaled (real) clock, which runs on while the game is paused.
Task<> DelayRealtime(float seconds);

}  // namespace engine
