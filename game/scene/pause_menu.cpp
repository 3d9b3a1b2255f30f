/*
 * Stops and resumes the game by way of the global time scale, and shows new players a hint.
 * PauseMenu saves the scale when it opens and puts it back when it closes, and both of its buttons
 * end in Close. FirstRunHint compares the player's money with a starting balance and stores a flag
 * once it has been hidden. BuildPauseMenu creates both, each on its own canvas.
 */
#include "game/scene/pause_menu.h"

#include "engine/app/application.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/settings/stored_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/kit/builder_kit.h"
#include "game/progress/character.h"

namespace game {

// The guard protects resumeScale_: a second Open would save the 0 set by the first, and Close
// would then leave the game frozen.
void PauseMenu::Open() {
  if (open_) return;
  open_ = true;
  resumeScale_ = engine::Time::timeScale;
  engine::Time::timeScale = 0;
  if (panel) {
    panel->alpha = 1;
    panel->interactable = true;
    panel->blocksRaycasts = true;
  }
}

// Without the guard, closing a shut menu would overwrite the current pace with an old saved one.
void PauseMenu::Close() {
  if (!open_) return;
  open_ = false;
  engine::Time::timeScale = resumeScale_;
  if (panel) {
    panel->alpha = 0;
    panel->interactable = false;
    panel->blocksRaycasts = false;
  }
}

void PauseMenu::Quit() {
  // The time scale is global and not part of the menu, so it is restored before the game ends.
  Close();
  engine::Application::Quit();
}

void PauseMenu::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  if (open_) {
    Close();
    return;
  }
  // The first callback that returns true uses up the key press, so one press closes at most one
  // panel; empty callbacks are skipped.
  for (const auto& close : closeFirst)
    if (close && close()) return;
  Open();
}

void FirstRunHint::Start() {
  // A key that was never stored reads as 0, which means the hint has not been seen yet.
  showing_ = engine::StoredSettings::GetInt(kSeenKey, 0) == 0;
  if (panel) panel->alpha = showing_ ? 1.0f : 0.0f;
  if (Character* c = Character::Instance.get()) startMoney_ = c->myMoney;
}

void FirstRunHint::Update() {
  if (!showing_) return;
  shownFor_ += engine::Time::deltaTime;
  const Character* c = Character::Instance.get();
  // If there was no Character at Start, the first balance seen becomes the baseline. Comparing
  // with -1 instead would hide the hint at once, even at a balance of 0.
  if (c && startMoney_ < 0) startMoney_ = c->myMoney;
  // With a start of 100, spending down to 80 and earning back to 95 keeps the hint; 101 hides it.
  if (shownFor_ >= kSeconds || (c && startMoney_ >= 0 && c->myMoney > startMoney_)) Hide();
}

void FirstRunHint::Hide() {
  showing_ = false;
  if (panel) panel->alpha = 0;
  engine::StoredSettings::SetInt(kSeenKey, 1);
}

// closeFirst is left empty here; the caller fills it through the returned reference.
PauseMenu& BuildPauseMenu(engine::Scene& scene) {
  auto& canvasObject = scene.CreateGameObject("PauseCanvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.referenceResolution = {1080, 1920};
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortingOrder = 10;  // over the overlay, the bus's bar and the pads' panels

  // The hint, on a canvas of its own under the overlay's (an open panel covers it) and over the
  // bus's bar: below the money and driver panels, taking no touches.
  auto& hintCanvasObject = scene.CreateGameObject("HintCanvas");
  auto& hintCanvas = hintCanvasObject.AddComponent<engine::Canvas>();
  hintCanvas.referenceResolution = {1080, 1920};
  hintCanvas.matchWidthOrHeight = 0.5f;
  hintCanvas.sortingOrder = 4;
  engine::GameObject& hint =
      kit::Element(scene, "FirstRunHint", hintCanvasObject.transform(), {0, 560}, {980, 150});
  auto& hintGroup = hint.AddComponent<engine::CanvasGroup>();
  // FirstRunHint changes only alpha, so these two settings hold for as long as the hint exists.
  hintGroup.blocksRaycasts = false;
  hintGroup.interactable = false;
  kit::AddIndicator(hint, {0.08f, 0.09f, 0.12f, 0.8f});
  auto& hintText =
      kit::AddLabel(kit::Element(scene, "Text", hint.transform(), {0, 0}, {940, 140}),
                    "Drive to a bus stop to pick up riders,\nthen to the zone of their colour", 40);
  hintText.color = {1, 0.9f, 0.45f, 1};
  hint.AddComponent<FirstRunHint>().panel = &hintGroup;

  engine::GameObject& menu = kit::Element(scene, "PauseMenu", canvasObject.transform(), {0, 0}, {1080, 1920});
  auto& group = kit::AddHiddenGroup(menu);
  kit::AddImage(menu, {0.03f, 0.04f, 0.06f, 0.7f});
  engine::GameObject& box = kit::Element(scene, "PausePanel", menu.transform(), {0, 0}, {700, 620});
  kit::AddImage(box, {0.13f, 0.15f, 0.2f, 0.97f});
  kit::AddLabel(kit::Element(scene, "PauseTitle", box.transform(), {0, 210}, {600, 100}), "Paused", 64)
      .color = engine::Color::white();
  auto button = [&](const char* name, const char* text, float y, engine::Color colour) -> engine::Button& {
    engine::GameObject& b = kit::Element(scene, name, box.transform(), {0, y}, {480, 130});
    kit::AddImage(b, colour);
    kit::AddLabel(kit::Element(scene, "Label", b.transform(), {0, 0}, {480, 130}), text, 48).color =
        engine::Color::white();
    return b.AddComponent<engine::Button>();
  };
  engine::Button& resume = button("ResumeButton", "Resume", 30, {0.25f, 0.5f, 0.85f, 1});
  engine::Button& quit = button("QuitButton", "Quit", -160, {0.9f, 0.2f, 0.2f, 1});
  auto& pause = canvasObject.AddComponent<PauseMenu>();
  pause.panel = &group;
  resume.onClick.Subscribe(&pause, &PauseMenu::Close);
  quit.onClick.Subscribe(&pause, &PauseMenu::Quit);
  return pause;
}

}  // namespace game
