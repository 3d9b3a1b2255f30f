#include "game/scene/scenes.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "game/overlay/canvas_manager.h"
#include "game/progress/character.h"
#include "game/seats/helper_bus_ui.h"

namespace {

class ScenesTest : public engine::testing::EngineTest {
 public:
  // Every touch target of the interface that nobody can see (its canvas groups fade it to
  // nothing) and that still takes a pointer at its own centre, by name.
  static std::vector<std::string> HiddenTouchTargets() {
    std::vector<std::string> found;
    for (engine::Graphic* g : engine::Scene::FindObjectsOfType<engine::Graphic>()) {
      if (!g->isActiveAndEnabled() || !g->raycastTarget || !g->canvas()) continue;
      if (engine::CanvasGroup::Effective(g->gameObject()).alpha > 0) continue;
      auto hits = engine::EventSystem::current().RaycastAll(g->rectTransform().screenRect().center());
      if (std::find(hits.begin(), hits.end(), &g->gameObject()) != hits.end()) found.push_back(g->name());
    }
    return found;
  }
};

TEST_F(ScenesTest, LoadingSceneLeadsToTheGameAfterItsBar) {
  auto& scenes = runtime().scenes();
  game::RegisterScenes(scenes);
  ASSERT_EQ(scenes.sceneCountInBuildSettings(), 4);
  EXPECT_EQ(scenes.BuildIndexOf("loading"), 0);
  EXPECT_EQ(scenes.BuildIndexOf("game"), 1);
  EXPECT_EQ(scenes.BuildIndexOf("road"), 2);
  EXPECT_EQ(scenes.BuildIndexOf("toolkit"), 3);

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

TEST_F(ScenesTest, EveryHiddenPanelOfTheCityLetsTouchesThroughToWhatIsBelow) {
  auto& scenes = runtime().scenes();
  game::RegisterScenes(scenes);
  scenes.LoadSceneNow(1);
  AdvanceSeconds(1);
  EXPECT_EQ(HiddenTouchTargets(), std::vector<std::string>{}) << "at the start of a new game";

  // The panels opened and closed again, and a helper bus bought (its pad's offer goes away).
  auto* overlay = engine::Scene::FindWithTag("GameController")->GetComponent<CanvasManager>();
  overlay->OpenUpgradePanel();
  overlay->SettingPanel();
  AdvanceSeconds(1);
  overlay->CloseUpgradePanel();
  overlay->CloseSettingPanel();
  Character::Instance->myMoney = 1000;
  HelperBusUI* pad = engine::Scene::FindObjectsOfType<HelperBusUI>().front();
  pad->ActivateCanvas();
  pad->ActivateHelper();
  AdvanceSeconds(1);
  EXPECT_EQ(HiddenTouchTargets(), std::vector<std::string>{}) << "after the panels closed";
}

// Every control of the city's interface (shown now or later: the pads' offers, the panels, the
// helper buses' buttons) lies clear of the on-screen joystick, so steering never presses one.
TEST_F(ScenesTest, NoControlOfTheCityLiesUnderTheJoystick) {
  auto& scenes = runtime().scenes();
  game::RegisterScenes(scenes);
  scenes.LoadSceneNow(1);
  AdvanceSeconds(1);
  engine::GameObject* stick = engine::Scene::Find("Joystick");
  ASSERT_NE(stick, nullptr);
  const engine::Rect j = stick->GetComponent<engine::RectTransform>()->screenRect();
  int controls = 0;
  for (engine::Selectable* control : engine::Scene::FindObjectsOfType<engine::Selectable>(true)) {
    auto* rect = control->GetComponent<engine::RectTransform>();
    if (!rect) continue;
    ++controls;
    const engine::Rect r = rect->screenRect();
    const bool overlaps = r.x < j.xMax() && r.xMax() > j.x && r.y < j.yMax() && r.yMax() > j.y;
    EXPECT_FALSE(overlaps) << control->name() << " lies under the joystick";
  }
  EXPECT_GT(controls, 10);
}

}  // namespace
