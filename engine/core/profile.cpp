#include "engine/core/profile.h"

#include <chrono>

namespace engine::profile {

namespace {

using Clock = std::chrono::steady_clock;

bool enabled = false;
int current = -1;  // the innermost phase running, or -1
Clock::time_point since;
double seconds[static_cast<int>(Phase::kCount)] = {};
std::uint64_t (*countAllocations)() = nullptr;
std::uint64_t allocatedSince = 0;
std::uint64_t allocations[static_cast<int>(Phase::kCount)] = {};

// Charges the time (and allocations) since the last switch to the phase that ran, and starts
// counting anew. The allocation count is read first and the clock last, so the clock's own work
// is charged to neither.
void Switch(int next) {
  if (countAllocations) {
    const std::uint64_t made = countAllocations();
    if (current >= 0) allocations[current] += made - allocatedSince;
    allocatedSince = made;
  }
  const Clock::time_point now = Clock::now();
  if (current >= 0) seconds[current] += std::chrono::duration<double>(now - since).count();
  current = next;
  since = now;
}

}  // namespace

const char* Name(Phase phase) {
  switch (phase) {
    case Phase::FixedUpdates:
      return "fixed_updates";
    case Phase::PhysicsStep:
      return "physics_step";
    case Phase::PhysicsCallbacks:
      return "physics_callbacks";
    case Phase::Updates:
      return "updates";
    case Phase::Routines:
      return "routines";
    case Phase::LateUpdates:
      return "late_updates";
    case Phase::Navigation:
      return "navigation";
    case Phase::Saves:
      return "saves";
    case Phase::kCount:
      break;
  }
  return "";
}

void SetEnabled(bool on, std::uint64_t (*allocationCount)()) {
  enabled = on;
  current = -1;
  for (double& s : seconds) s = 0;
  for (std::uint64_t& a : allocations) a = 0;
  countAllocations = on ? allocationCount : nullptr;
}

bool Enabled() { return enabled; }

double Seconds(Phase phase) {
  int i = static_cast<int>(phase);
  return i >= 0 && i < static_cast<int>(Phase::kCount) ? seconds[i] : 0;
}

std::uint64_t Allocations(Phase phase) {
  int i = static_cast<int>(phase);
  return i >= 0 && i < static_cast<int>(Phase::kCount) ? allocations[i] : 0;
}

Scope::Scope(Phase phase) {
  if (!enabled) return;
  active_ = true;
  previous_ = current;
  Switch(static_cast<int>(phase));
}

Scope::~Scope() {
  if (active_ && enabled) Switch(previous_);
}

}  // namespace engine::profile
