/*
 * Registers the scene builders with the scene manager and puts together the loading and game
 * scenes. RegisterScenes hands over names and builder functions only; the builders later receive a
 * scene and fill it. The loading scene pairs a canvas made from the kLoading table with a loader
 * that drives that table's progress bar. The game scene is built in a fixed order, overlay, city,
 * pause menu, because the city takes the overlay as an argument and the pause menu's hooks close
 * the overlay's panels.
 */
#include "game/scene/scenes.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_table.h"
#include "game/overlay/canvas_manager.h"
#include "game/scene/city_scene.h"
#include "game/scene/game_events.h"
#include "game/scene/overlay_scene.h"
#include "game/scene/pause_menu.h"
#include "game/scene/road_scene.h"
#include "toolkit/demo/toolkit_scene.h"
#include "toolkit/scene/vantor_scene_loader.h"

namespace game {

namespace {

using engine::Color;

// clang-format off
constexpr engine::UiElement kLoading[] = {
  // name            parent        widget          anchor        position     size          text          color                        font
  {"Background",     "",           engine::UiWidget::Image,  {0.5f, 0.5f}, {0, 0},      {1080, 1920}, "",           {0.1f, 0.12f, 0.18f, 1}},
  {"Title",          "",           engine::UiWidget::Label,  {0.5f, 0.5f}, {0, 300},    {800, 200},   "Wendlow",    Color::white(),              120},
  {"LoadingText",    "",           engine::UiWidget::Label,  {0.5f, 0.5f}, {0, -200},   {600, 80},    "Loading...", Color::white(),              48},
  {"ProgressBar",    "",           engine::UiWidget::Slider, {0.5f, 0.5f}, {0, -300},   {800, 50},    "",           {0.25f, 0.8f, 0.3f, 1}},
};
// clang-format on

}  // namespace

void RegisterScenes(engine::SceneManager& scenes) {
  // This only warns, and the four scenes are still added after the existing ones. With two already
  // listed, "loading" would get index 2 and "game" index 3.
  if (scenes.sceneCountInBuildSettings() != 0)
    engine::Debug::LogWarning(
        "RegisterScenes: the build already lists scenes; the loading scene loads the one after it");
  scenes.AddToBuild("loading", BuildLoadingScene);
  scenes.AddToBuild("game", BuildGameScene);
  scenes.AddToBuild("road", BuildRoadScene);
  scenes.AddToBuild("toolkit", Vantor::BuildToolkitScene);
}

void BuildLoadingScene(engine::Scene& scene) {
  auto& canvasObject = scene.CreateGameObject("LoadingCanvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.referenceResolution = {1080, 1920};
  canvas.matchWidthOrHeight = 0.5f;
  const engine::UiObjects ui = engine::BuildUi(canvasObject, kLoading);

  auto& loader = scene.CreateGameObject("SceneLoader").AddComponent<Vantor::Vantor_SceneLoader>();
  // The name has to match the "ProgressBar" row of kLoading, and that row has to stay a Slider.
  loader.progressBar = ui.Get<engine::Slider>("ProgressBar");
}

void BuildGameScene(engine::Scene& scene) {
  // One set of events goes to both builders, so the overlay and the city are wired to the same
  // ones.
  const GameEvents events;
  CanvasManager& overlay = BuildOverlay(scene, events);
  BuildCity(scene, events, overlay);
  // The overlay's modal panels over everything else on its canvas (the passenger panel, the
  // joystick, the pads' offers), whatever the order they were built in.
  for (const char* panel : {"UpgradePanel", "SettingsPanel"})
    if (engine::GameObject* p = engine::Scene::Find(panel)) p->transform().SetAsLastSibling();
  PauseMenu& pause = BuildPauseMenu(scene);
  // Escape closes the overlay's open panel before it pauses.
  engine::Ref<CanvasManager> cm = &overlay;
  // Each hook returns true only if it closed a panel. The reference is tested first because the
  // hook may run after the overlay is gone. Any alpha above 0 counts as open, so a half-faded
  // panel still takes the key.
  pause.closeFirst.push_back([cm] {
    if (!cm || !cm->upgradePanel || cm->upgradePanel->alpha <= 0) return false;
    cm->CloseUpgradePanel();
    return true;
  });
  pause.closeFirst.push_back([cm] {
    if (!cm || !cm->settingsPanel || cm->settingsPanel->alpha <= 0) return false;
    cm->CloseSettingPanel();
    return true;
  });
}

}  // namespace game
