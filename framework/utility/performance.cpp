/*
 * Measures named intervals by storing a start time per key in one mutex-guarded map.
 * StartExecution adds the entry, and EndExecution removes it and logs the elapsed time, so a key
 * can be measured again afterwards.
 */
#include "framework/utility/performance.h"

#include <chrono>
#include <map>
#include <mutex>

#include "engine/core/static_reset.h"
#include "framework/logger/log.h"

namespace Quorvex::Utility {

namespace {

std::mutex gMutex;
// Built on first use; std::less<> lets find take a string_view without building a string.
std::map<std::string, std::int64_t, std::less<>>& RegisteredExecutions() {
  static std::map<std::string, std::int64_t, std::less<>> executions;
  return executions;
}

std::int64_t NowTicks() {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  // The steady clock is not moved by changes to the system time.
  return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

engine::StaticReset gReset([] { Performance::Reset(); });

}  // namespace

void Performance::StartExecution(std::string_view key) {
  {
    // The lock covers the map only and is released before the warning is logged.
    std::lock_guard lock(gMutex);
    auto& map = RegisteredExecutions();
    if (map.find(key) == map.end()) {
      map.emplace(std::string(key), NowTicks());
      return;
    }
  }
  Log::WarningFormat("The key {0} already is measured. ignoring", key);
}

void Performance::EndExecution(std::string_view key) {
  // Stays -1 when the key has no entry.
  std::int64_t start = -1;
  {
    std::lock_guard lock(gMutex);
    auto& map = RegisteredExecutions();
    auto it = map.find(key);
    if (it != map.end()) {
      start = it->second;
      map.erase(it);
    }
  }
  if (start < 0) {
    Log::WarningFormat("The key {0} already not being currently measured. ignoring", key);
    return;
  }
  // There are 10,000,000 ticks in a second: 5,000,000 ticks give 0.5 seconds, or about 30 frames.
  float seconds = static_cast<float>(NowTicks() - start) / 1e7f;
  float frames = seconds / 0.016666668f;
  Log::InfoFormat("Execution of {0} ended. Measured time: {1}. Approx: {2} 60FPS frames", key, seconds,
                  frames);
}

bool Performance::IsMeasured(std::string_view key) { return StartTicks(key) >= 0; }

std::int64_t Performance::StartTicks(std::string_view key) {
  std::lock_guard lock(gMutex);
  auto& map = RegisteredExecutions();
  auto it = map.find(key);
  return it == map.end() ? -1 : it->second;
}

void Performance::Reset() {
  std::lock_guard lock(gMutex);
  RegisteredExecutions().clear();
}

}  // namespace Quorvex::Utility
