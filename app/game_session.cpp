#include "app/game_session.h"

#include <cstdio>

#include "app/autoplay/autoplay_driver.h"
#include "device/device.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"
#include "framework/core/core.h"
#include "game/scene/scenes.h"

namespace app {

GameSession::GameSession(Options options) {
  engine::RuntimeOptions ro;
  ro.dataDir = options.dataDir;
  ro.seed = options.seed;
  ro.headless = options.headless;
  ro.logToConsole = options.logToConsole;
  runtime_ = std::make_unique<engine::Runtime>(ro);
  game::RegisterScenes(runtime_->scenes());
  device::Install();  // the phone's side, before the framework's services reach for it
  Quorvex::Core::Load();
}

GameSession::~GameSession() { runtime_.reset(); }

bool GameSession::Start(const std::string& scene, bool withLoadingScreen) {
  auto& scenes = runtime_->scenes();
  std::string name = scene == "city" ? "game" : scene;
  int index = scenes.BuildIndexOf(name);
  if (index < 0) {
    std::fprintf(stderr, "wendlow: there is no scene '%s' in this build\n", scene.c_str());
    return false;
  }
  if (withLoadingScreen && index == 1)
    scenes.LoadSceneNow(0);  // the loading scene loads index 1
  else
    scenes.LoadSceneNow(index);
  return true;
}

AutoplayDriver* GameSession::EnableAutoplay() {
  if (!engine::Scene::FindWithTag("Player")) return nullptr;
  return &runtime_->activeScene().CreateGameObject("Autoplay").AddComponent<AutoplayDriver>();
}

}  // namespace app
