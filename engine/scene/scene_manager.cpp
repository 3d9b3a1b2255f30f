/*
 * Registers buildable scenes and swaps the active one. LoadScene and LoadSceneAsync only queue a
 * request in pending_; ApplyPending later passes the requests in order to Replace, which destroys
 * the old scene and builds the next, while LoadSceneNow calls Replace directly. Queued indices are
 * checked when requested, because Replace indexes build_ unchecked. The persistent scene is held
 * apart, so a swap leaves it in place.
 */
#include "engine/scene/scene_manager.h"

#include "engine/core/detail/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

SceneManager::SceneManager(Runtime& runtime)
    : runtime_(runtime),
      active_(std::make_unique<Scene>(runtime, "Untitled", -1)),
      persistent_(std::make_unique<Scene>(runtime, "DontDestroyOnLoad", -1)) {}

SceneManager::~SceneManager() {
  // Members would otherwise be destroyed in reverse order of declaration, persistent_ first. The
  // explicit resets end the active scene while the persistent one still exists.
  active_.reset();
  persistent_.reset();
}

SceneManager& SceneManager::Current() { return Runtime::Current().scenes(); }

int SceneManager::AddToBuild(std::string name, Builder build) {
  build_.push_back({std::move(name), std::move(build)});
  return static_cast<int>(build_.size()) - 1;
}

int SceneManager::BuildIndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < build_.size(); ++i)
    if (build_[i].name == name) return static_cast<int>(i);
  return -1;
}

void SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
    return;
  }
  // A null op means there is no activation to wait for, though an earlier load that is held back
  // still delays this one.
  pending_.push_back({buildIndex, nullptr});
}

void SceneManager::LoadScene(const std::string& name) {
  int i = BuildIndexOf(name);
  if (i < 0) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded: it is not in the build");
    return;
  }
  LoadScene(i);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
    return nullptr;
  }
  pending_.push_back({buildIndex, op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  int i = BuildIndexOf(name);
  if (i < 0) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded: it is not in the build");
    return nullptr;
  }
  return LoadSceneAsync(i);
}

// buildIndex must be one that AddToBuild returned. Loads already queued stay queued and still
// apply later.
Scene& SceneManager::LoadSceneNow(int buildIndex) { return Replace(buildIndex); }

Scene& SceneManager::LoadSceneNow(const std::string& name) {
  int i = BuildIndexOf(name);
  if (i < 0) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded: it is not in the build");
    return *active_;
  }
  return Replace(i);
}

Scene& SceneManager::Replace(int buildIndex) {
  active_.reset();  // destroys the old scene's objects, with their callbacks
  active_ = std::make_unique<Scene>(runtime_, build_[buildIndex].name, buildIndex);
  auto& lifecycle = runtime_.lifecycle();
  lifecycle.BeginBuild();
  try {
    build_[buildIndex].build(*active_);
  } catch (const std::exception& e) {
    Debug::LogException("Exception while building scene '" + build_[buildIndex].name + "': " + e.what());
  }
  // Reached after a caught exception too, so BeginBuild gets its match; what was built before the
  // throw stays in the active scene.
  lifecycle.EndBuild();
  runtime_.NotifySceneLoaded(*active_);
  return *active_;
}

void SceneManager::ApplyPending() {
  if (pending_.empty()) return;
  // Asynchronous loads report their progress first and wait for activation.
  for (auto& p : pending_)
    if (p.op && p.op->progress_ < 0.9f) p.op->progress_ = 0.9f;
  std::size_t i = 0;
  while (i < pending_.size()) {
    // Copied and erased before Replace, because a builder may queue another load and reallocate
    // pending_. The size is read anew each turn, so that load can be applied in this same call.
    Pending p = pending_[i];
    if (p.op && !p.op->allowSceneActivation) break;  // later loads wait behind it
    pending_.erase(pending_.begin() + static_cast<long>(i));
    Replace(p.buildIndex);
    if (p.op) {
      p.op->progress_ = 1;
      p.op->done_ = true;
    }
  }
}

}  // namespace engine
