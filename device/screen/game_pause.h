#pragma once
// The game's pause while the device shows something over it (a privacy popup, a full-screen ad),
// as a phone pauses the game under its own activity. Counted: several holders may overlap. The
// first hold remembers the time scale, sets it to 0 and sends OnApplicationPause(true) to every
// behaviour; the last release restores that time scale and sends OnApplicationPause(false).
// Unscaled time runs on, so the device's own delays still pass. Main thread only; each runtime
// has its own count.

#include <memory>

namespace device::screen {

class GamePause {
 public:
  // One holder of the pause; releasing twice (or after its runtime ended) does nothing.
  class Hold {
   public:
    struct State;  // the count of one runtime

    Hold() = default;
    Hold(Hold&& other) noexcept;
    Hold& operator=(Hold&& other) noexcept;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold() { Release(); }

    bool held() const { return !state_.expired(); }
    void Release();

   private:
    friend class GamePause;
    explicit Hold(std::weak_ptr<State> state) : state_(std::move(state)) {}
    std::weak_ptr<State> state_;
  };

  // Pauses the game (when it is the first holder) until the hold is released.
  static Hold Acquire();
  // The holders of the current runtime.
  static int holders();
  static bool isPaused() { return holders() > 0; }
};

}  // namespace device::screen
