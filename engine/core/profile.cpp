#include "engine/core/profile.h"

#include <chrono>

namespace engine::profile {

namespace {

using Clock = std::chrono::steady_clock;

bool enabled = false;
int current = -1;  // the innermost phase running, or -1
Clock::time_point since;
double seconds[static_cast<int>(Phase::kCount)] = {};

// Charges the time since the last switch to the phase that ran, and starts counting anew.
void Switch(int next) {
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

void SetEnabled(bool on) {
  enabled = on;
  current = -1;
  for (double& s : seconds) s = 0;
}

bool Enabled() { return enabled; }

double Seconds(Phase phase) {
  int i = static_cast<int>(phase);
  return i >= 0 && i < static_cast<int>(Phase::kCount) ? seconds[i] : 0;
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
