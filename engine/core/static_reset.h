#pragma once

#include <functional>

namespace engine {

// Registers a reset of process-wide state (a singleton's Instance, a facade's statics) that runs
// whenever a new Runtime starts, so each run and each test begins from a clean process state.
// Declare one at namespace scope in the .cpp that owns the state:
//   static engine::StaticReset resetInstance([] { Character::Instance = nullptr; });
class StaticReset {
 public:
  explicit StaticReset(std::function<void()> reset);
  // Runs every registered reset, in registration order.
  static void RunAll();
};

}  // namespace engine
