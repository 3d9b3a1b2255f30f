#include "toolkit/scene/vantor_scene_loader.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/slider.h"

namespace Vantor {

namespace {
// A held-back load stops reporting at this progress until its activation is allowed.
constexpr float kReadyProgress = 0.9f;
}  // namespace

void Vantor_SceneLoader::Start() {
  currentValue = 0;
  targetValue = 0;
  if (progressBar) progressBar->SetValue(0);
  engine::SceneManager& scenes = gameObject().scene().runtime().scenes();
  // Always the next scene by build index; the manager logs when there is none.
  loadOperation = scenes.LoadSceneAsync(scenes.active().buildIndex() + 1);
  if (loadOperation) loadOperation->allowSceneActivation = false;
}

void Vantor_SceneLoader::Update() {
  if (!loadOperation) return;
  targetValue = loadOperation->progress() / kReadyProgress;
  currentValue = engine::Mathf::MoveTowards(currentValue, targetValue,
                                            progressAnimationMultiplier * engine::Time::deltaTime);
  if (progressBar) progressBar->SetValue(currentValue);
  if (engine::Mathf::Approximately(currentValue, 1.0f)) loadOperation->allowSceneActivation = true;
}

}  // namespace Vantor
