#include "game/scene/scenes.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/slider.h"
#include "game/overlay/canvas_manager.h"
#include "game/progress/character.h"

namespace {

class ScenesTest : public engine::testing::EngineTest {};

TEST_F(ScenesTest, LoadingSceneLeadsToTheGameAfterItsBar) {
  auto& scenes = runtime().scenes();
  game::RegisterScenes(scenes);
  ASSERT_EQ(scenes.sceneCountInBuildSettings(), 3);
  EXPECT_EQ(scenes.BuildIndexOf("loading"), 0);
  EXPECT_EQ(scenes.BuildIndexOf("game"), 1);
  EXPECT_EQ(scenes.BuildIndexOf("road"), 2);

  scenes.LoadSceneNow(0);
  auto* bar = engine::Scene::Find("LoadingCanvas/ProgressBar")->GetComponent<engine::Slider>();
  ASSERT_NE(bar, nullptr);
  AdvanceSeconds(3.9);
  EXPECT_EQ(scenes.active().name(), "loading");
  EXPECT_EQ(Character::Instance, nullptr);  // the game scene is not built before its turn
  EXPECT_GT(bar->value(), 0.9f);

  AdvanceSeconds(0.2);
  EXPECT_EQ(scenes.active().name(), "game");
  Frame();
  ASSERT_NE(Character::Instance, nullptr);
  auto* controller = engine::Scene::FindWithTag("GameController");
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(controller->GetComponent<CanvasManager>(), nullptr);
  EXPECT_EQ(controller->GetComponent<CanvasManager>()->myCharacter, Character::Instance);
  // The city is there: the overlay found the seat state of the player's bus.
  ASSERT_NE(engine::Scene::FindWithTag("Player"), nullptr);
  EXPECT_NE(controller->GetComponent<CanvasManager>()->myStatus, nullptr);
  EXPECT_EQ(log().Errors().size(), 1u) << "only the first run's missing save file";
}

}  // namespace
