#include "toolkit/utils/vantor_function_updater.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/static_reset.h"

namespace Vantor::Utils {

namespace {

struct Globals {
  std::vector<std::shared_ptr<Vantor_FunctionUpdater>> updaterList;
  engine::Ref<engine::GameObject> initGameObject;
};

Globals& G() {
  static Globals g;
  return g;
}

engine::StaticReset resetGlobals([] { G() = Globals{}; });

}  // namespace

void Vantor_FunctionUpdaterHook::Update() {
  if (onUpdate) onUpdate();
}

void Vantor_FunctionUpdater::InitIfNeeded() {
  if (G().initGameObject) return;
  // The marker lives in the active scene: once it is gone (a scene change took it), the updaters
  // listed so far went with their objects, and the list starts again.
  G().initGameObject =
      &engine::Runtime::Current().activeScene().CreateGameObject("Vantor_FunctionUpdater_Global");
  G().updaterList.clear();
}

std::shared_ptr<Vantor_FunctionUpdater> Vantor_FunctionUpdater::Create(UpdateFunc updateFunc,
                                                                       const std::string& functionName,
                                                                       bool active,
                                                                       bool stopAllWithSameName) {
  InitIfNeeded();
  if (stopAllWithSameName) StopAllUpdatersWithName(functionName);
  auto& object = engine::Runtime::Current().activeScene().CreateGameObject("Vantor_FunctionUpdater Object " +
                                                                           functionName);
  std::shared_ptr<Vantor_FunctionUpdater> updater(new Vantor_FunctionUpdater());
  updater->gameObject_ = &object;
  updater->functionName_ = functionName;
  updater->active = active;
  updater->updateFunc_ = std::move(updateFunc);
  auto& hook = object.AddComponent<Vantor_FunctionUpdaterHook>();
  // The hook holds the updater weakly: the list owns it, and a destroyed updater is never run.
  hook.onUpdate = [weak = std::weak_ptr<Vantor_FunctionUpdater>(updater)] {
    if (auto u = weak.lock()) u->Update();
  };
  G().updaterList.push_back(updater);
  return updater;
}

void Vantor_FunctionUpdater::Update() {
  if (!alive_ || !active || !updateFunc_) return;
  if (updateFunc_()) DestroySelf();
}

void Vantor_FunctionUpdater::DestroySelf() {
  if (!alive_) return;
  alive_ = false;
  auto& list = G().updaterList;
  // Keep this updater alive until the end of the call: the list may hold its last owner.
  std::shared_ptr<Vantor_FunctionUpdater> self;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == this) {
      self = *it;
      list.erase(it);
      break;
    }
  if (gameObject_) engine::Destroy(gameObject_.get());
}

void Vantor_FunctionUpdater::DestroyUpdater(const std::shared_ptr<Vantor_FunctionUpdater>& funcUpdater) {
  if (funcUpdater) funcUpdater->DestroySelf();
}

void Vantor_FunctionUpdater::StopUpdaterWithName(const std::string& functionName) {
  InitIfNeeded();
  for (auto& u : G().updaterList)
    if (u->functionName_ == functionName) {
      auto keep = u;
      keep->DestroySelf();
      return;
    }
}

void Vantor_FunctionUpdater::StopAllUpdatersWithName(const std::string& functionName) {
  InitIfNeeded();
  std::vector<std::shared_ptr<Vantor_FunctionUpdater>> named;
  for (auto& u : G().updaterList)
    if (u->functionName_ == functionName) named.push_back(u);
  for (auto& u : named) u->DestroySelf();
}

const std::vector<std::shared_ptr<Vantor_FunctionUpdater>>& Vantor_FunctionUpdater::updaterList() {
  return G().updaterList;
}

}  // namespace Vantor::Utils
