#pragma once

#include <functional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class CanvasGroup;
class Scene;
class Text;
}  // namespace engine

namespace game {

// Escape opens the pause menu (game time stops) and Escape or Resume closes it (game time goes
// on at the pace it had); Quit ends the game. A device popup that is open takes Escape first
// (it claims the key before any update sees it), and an open panel of the game is closed by it
// before the menu opens.
class PauseMenu : public engine::Behaviour {
 public:
  engine::Ref<engine::CanvasGroup> panel;
  // Asked in order on Escape while the menu is shut: each closes its open panel and says so.
  std::vector<std::function<bool()>> closeFirst;

  bool isOpen() const { return open_; }
  void Open();
  void Close();
  void Quit();
  void Update() override;

 private:
  bool open_ = false;
  float resumeScale_ = 1;
};

// A first game's hint along the top of the screen: what to do, until the first delivery has
// been paid (or after kSeconds of game time); shown once per player.
class FirstRunHint : public engine::Behaviour {
 public:
  static constexpr float kSeconds = 25;
  static constexpr const char* kSeenKey = "first_run_hint_seen";
  engine::Ref<engine::CanvasGroup> panel;

  void Start() override;
  void Update() override;

 private:
  void Hide();
  float shownFor_ = 0;
  long startMoney_ = -1;
  bool showing_ = false;
};

// Builds the pause menu on a canvas of its own above the overlay, and the first-run hint on one
// between the bus's bar and the overlay.
PauseMenu& BuildPauseMenu(engine::Scene& scene);

}  // namespace game
