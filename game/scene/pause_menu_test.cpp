/*
 * Tests the pause menu through simulated key presses and frames. Most tests build only the menu in
 * an empty scene; one loads the whole game scene, because closing a panel before pausing depends
 * on how that scene is wired.
 */
#include "game/scene/pause_menu.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/subsystem.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/canvas_group.h"
#include "game/overlay/canvas_manager.h"
#include "game/scene/scenes.h"

namespace game {
namespace {

class PauseMenuTest : public engine::testing::EngineTest {
 public:
  // Dereferences the search result unchecked, so a menu has to be built first.
  PauseMenu& menu() { return *engine::Scene::FindObjectOfType<PauseMenu>(); }
  // The frame after the release lets a second Press count as a new key press.
  void Press(engine::KeyCode key) {
    HoldKey(key);
    Frame();
    ReleaseKey(key);
    Frame();
  }
};

TEST_F(PauseMenuTest, EscapeStopsGameTimeAndEscapeAgainResumesItAtItsPace) {
  BuildPauseMenu(scene());
  Frame();
  // Differs from the usual 1, so a menu that simply reset the scale to 1 would fail.
  engine::Time::timeScale = 0.5f;
  Press(engine::KeyCode::Escape);
  ASSERT_TRUE(menu().isOpen());
  EXPECT_EQ(static_cast<float>(engine::Time::timeScale), 0.0f);
  EXPECT_EQ(menu().panel->alpha, 1);
  EXPECT_TRUE(menu().panel->blocksRaycasts) << "its buttons take touches while shown";
  Press(engine::KeyCode::Escape);
  EXPECT_FALSE(menu().isOpen());
  EXPECT_EQ(static_cast<float>(engine::Time::timeScale), 0.5f);
  EXPECT_FALSE(menu().panel->blocksRaycasts) << "and none once hidden";
}

// In the game, Escape first closes an open upgrade panel; the next one pauses.
TEST_F(PauseMenuTest, EscapeClosesAnOpenPanelOfTheGameBeforeItPauses) {
  runtime().scenes().AddToBuild("game", BuildGameScene);
  runtime().scenes().LoadSceneNow(0);
  AdvanceSeconds(0.5);
  auto* overlay = engine::Scene::FindObjectOfType<CanvasManager>();
  ASSERT_NE(overlay, nullptr);
  overlay->OpenUpgradePanel();
  AdvanceSeconds(0.5);
  // Proves the panel really opened; otherwise the check for alpha 0 below could pass without
  // anything having closed.
  ASSERT_GT(overlay->upgradePanel->alpha, 0);
  Press(engine::KeyCode::Escape);
  AdvanceSeconds(0.5);
  EXPECT_FALSE(menu().isOpen());
  EXPECT_EQ(overlay->upgradePanel->alpha, 0) << "the panel closed";
  Press(engine::KeyCode::Escape);
  EXPECT_TRUE(menu().isOpen());
}

TEST_F(PauseMenuTest, QuitEndsTheGame) {
  BuildPauseMenu(scene());
  Frame();
  menu().Open();
  menu().Quit();
  EXPECT_TRUE(runtime().quitRequested());
  EXPECT_EQ(static_cast<float>(engine::Time::timeScale), 1.0f) << "not left paused";
}

// A popup that claims Escape as the frame's input arrives (as the device's dialogs do) keeps it
// from the menu.
struct ClaimingPopup : engine::Subsystem {
  void OnInput() override { engine::Input::TakeKeyDown(engine::KeyCode::Escape); }
};

TEST_F(PauseMenuTest, APopupThatClaimsEscapeKeepsTheMenuShut) {
  // Asking for the subsystem is enough to put it to work, so the result is not kept.
  runtime().GetSubsystem<ClaimingPopup>();
  BuildPauseMenu(scene());
  Frame();
  Press(engine::KeyCode::Escape);
  EXPECT_FALSE(menu().isOpen());
}

}  // namespace
}  // namespace game
