/*
 * Freezes the running game while at least one Hold is alive, using a count kept in a subsystem of
 * the current runtime. Acquire raises the count and hands back a Hold that refers to it weakly;
 * Release, which the destructor and move assignment also call, lowers it. Just the steps from 0 to
 * 1 and from 1 to 0 touch the time scale and the pause flag.
 */
#include "device/screen/game_pause.h"

#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace device::screen {

struct GamePause::Hold::State {
  engine::Runtime* runtime = nullptr;
  int holders = 0;
  float previousTimeScale = 1;
};

namespace {

// The count of one runtime; it goes with the runtime, and holds left over then do nothing.
class PauseSubsystem : public engine::Subsystem {
 public:
  std::shared_ptr<GamePause::Hold::State> state = std::make_shared<GamePause::Hold::State>();
};

}  // namespace

GamePause::Hold::Hold(Hold&& other) noexcept : state_(std::move(other.state_)) { other.state_.reset(); }

GamePause::Hold& GamePause::Hold::operator=(Hold&& other) noexcept {
  if (this != &other) {
    Release();
    state_ = std::move(other.state_);
    other.state_.reset();
  }
  return *this;
}

void GamePause::Hold::Release() {
  auto state = state_.lock();
  state_.reset();
  if (!state || state->holders <= 0) return;
  if (--state->holders > 0) return;
  engine::Time::timeScale = state->previousTimeScale;
  state->runtime->SetPaused(false);
}

GamePause::Hold GamePause::Acquire() {
  engine::Runtime& runtime = engine::Runtime::Current();
  auto& state = runtime.GetSubsystem<PauseSubsystem>().state;
  state->runtime = &runtime;
  if (state->holders++ == 0) {
    // Saved by the first holder alone: a second Acquire would read 0 here, and the last release
    // would leave the game frozen.
    state->previousTimeScale = engine::Time::timeScale;
    engine::Time::timeScale = 0;
    runtime.SetPaused(true);
  }
  return Hold(state);
}

int GamePause::holders() {
  engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
  if (!runtime) return 0;
  auto* pause = runtime->FindSubsystem<PauseSubsystem>();
  return pause ? pause->state->holders : 0;
}

}  // namespace device::screen
