#pragma once

// Where a frame's wall time and heap allocations go: the frame's phases timed while profiling is
// on (`sim --profile`). Off, a phase costs one test of a flag. Times and allocations are
// exclusive: a phase that runs inside another (the trigger callbacks inside the physics step, a
// save inside an Update) is charged to itself alone. Main thread only.

#include <cstdint>

namespace engine::profile {

enum class Phase : int {
  FixedUpdates,      // FixedUpdate of the behaviours
  PhysicsStep,       // the physics step (and other subsystems' fixed steps)
  PhysicsCallbacks,  // trigger and collision delivery to the behaviours
  Updates,           // Start and Update of the behaviours
  Routines,          // routines resuming and Invoke timers
  LateUpdates,       // LateUpdate of the behaviours
  Navigation,        // agents, path queries and mesh builds
  Saves,             // the save file made and handed to its writer
  kCount
};

// The phase's key in the profile (snake case, e.g. "physics_callbacks").
const char* Name(Phase phase);

// Turns timing on or off; turning it on starts every total from zero. allocationCount, when
// given, reads the calling thread's allocations so far (engine::ThreadAllocationCount): each
// phase is charged those made while it ran.
void SetEnabled(bool on, std::uint64_t (*allocationCount)() = nullptr);
bool Enabled();
// Seconds of wall time charged to the phase since timing was turned on.
double Seconds(Phase phase);
// Heap allocations charged to the phase since timing was turned on (0 without a count).
std::uint64_t Allocations(Phase phase);

// Charges the wall time of its lifetime to phase (less that of phases nested inside it).
class Scope {
 public:
  explicit Scope(Phase phase);
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  int previous_ = -1;
  bool active_ = false;
};

}  // namespace engine::profile
