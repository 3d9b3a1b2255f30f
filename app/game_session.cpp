/*
 * Assembles one run of the game and takes it apart again. The constructor creates the runtime
 * first, since the scenes are registered with it, and loads the framework last, once the device
 * side and the cross-promotion address are settled. Start has to come before EnableAutoplay, which
 * looks for the player's bus in the loaded scene.
 */
#include "app/game_session.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/autoplay/autoplay_driver.h"
#include "app/promo_server/promo_server.h"
#include "app/version.h"
#include "crosspromo/nimbo/nimbo_config_node.h"
#include "device/device.h"
#include "engine/app/resources.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"
#include "framework/core/core.h"
#include "game/save/save_load.h"
#include "game/scene/city_camera.h"
#include "game/scene/scenes.h"

namespace app {

GameSession::GameSession(Options options) {
  engine::RuntimeOptions ro;
  ro.dataDir = options.dataDir;
  ro.seed = options.seed;
  ro.headless = options.headless;
  ro.logToConsole = options.logToConsole;
  ro.applicationVersion = kVersion;
  runtime_ = std::make_unique<engine::Runtime>(ro);
  ReportSaveProblems();
  game::SetCityView(options.topView ? game::CityView::Top : game::CityView::Angled);
  game::RegisterScenes(runtime_->scenes());
  device::Install();  // the phone's side, before the framework's services reach for it
  UsePromoServer(options.promoUrl);
  Quorvex::Core::Load();
}

GameSession::~GameSession() {
  runtime_.reset();
  promoServer_.reset();
  // The override is not held in the session, so without this it would outlast it and could still
  // name the stopped server.
  Quorvex::CrossPromo::Nimbo::OverrideServiceUrl(std::nullopt);
}

void GameSession::UsePromoServer(const std::string& promoUrl) {
  using Quorvex::CrossPromo::Nimbo::OverrideServiceUrl;
  if (promoUrl == "none") {
    OverrideServiceUrl("");
    return;
  }
  if (!promoUrl.empty()) {
    // A closing slash is added only when missing: host/path becomes host/path/, and host/path/
    // stays as it is.
    OverrideServiceUrl(promoUrl.back() == '/' ? promoUrl : promoUrl + "/");
    return;
  }
  PromoServerOptions options;
  options.dir = (std::filesystem::path(engine::Resources::Root()) / "crosspromo").string();
  std::string error;
  promoServer_ = PromoServer::Create(options, &error);
  // Either step can fail and fill in the message. A server that was created but did not start is
  // dropped, so promoServer() then returns null.
  if (!promoServer_ || !promoServer_->Start(&error)) {
    std::fprintf(stderr, "wendlow: cross-promotion is off: the in-process server did not start (%s)\n",
                 error.c_str());
    promoServer_.reset();
    OverrideServiceUrl("");
    return;
  }
  OverrideServiceUrl(promoServer_->BaseUrl());
}

void GameSession::ReportSaveProblems() {
  // The log has every line; the terminal hears of a damaged save each time and of failing
  // saves once (they usually fail together, and the game goes on).
  auto reported = std::make_shared<bool>(false);
  // The handler runs after this function has returned, so it shares ownership of the flag.
  SaveLoad::Problem.Subscribe([reported](SaveLoad::ProblemKind kind, std::string line) {
    if (kind == SaveLoad::ProblemKind::WriteFailed) {
      if (*reported) return;
      *reported = true;
      std::fprintf(stderr, "wendlow: %s (the game goes on; later save errors are in the log only)\n",
                   line.c_str());
      return;
    }
    std::fprintf(stderr, "wendlow: %s\n", line.c_str());
  });
}

bool GameSession::Start(const std::string& scene, bool withLoadingScreen) {
  auto& scenes = runtime_->scenes();
  std::string name = scene == "city" ? "game" : scene;
  int index = scenes.BuildIndexOf(name);
  if (index < 0) {
    std::fprintf(stderr, "wendlow: there is no scene '%s' in this build\n", scene.c_str());
    return false;
  }
  // The loading scene leads to index 1 only, so another scene is loaded directly even when a
  // loading screen was asked for.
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
