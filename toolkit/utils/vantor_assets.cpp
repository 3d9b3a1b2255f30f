/*
 * Hands out one shared holder of stock assets, built lazily from a resource prefab. The first
 * successful i() instantiates the prefab, finds the component on the copy, marks the copy to
 * outlive scene loads and only then stores it. A failed attempt therefore stores nothing, and the
 * next call tries again.
 */
#include "toolkit/utils/vantor_assets.h"

#include "engine/app/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/static_reset.h"
#include "engine/graphics/material.h"

namespace Vantor {

namespace {
// The static lives inside a function, so it is constructed on first use and is ready whenever the
// reset callback or i() asks for it.
engine::Ref<Vantor_Assets>& Instance() {
  static engine::Ref<Vantor_Assets> instance;
  return instance;
}
// Empties the holder when the callback runs, so the following i() builds a new copy.
engine::StaticReset resetInstance([] { Instance() = nullptr; });
}  // namespace

Vantor_Assets* Vantor_Assets::i() {
  if (Instance()) return Instance().get();
  const engine::Prefab* prefab = engine::Resources::LoadPrefab(kResourcePath);
  if (!prefab) {
    engine::Debug::LogError(std::string("Vantor_Assets: the resource '") + kResourcePath + "' is missing");
    return nullptr;
  }
  engine::GameObject& copy = engine::Instantiate(*prefab);
  Vantor_Assets* assets = copy.GetComponent<Vantor_Assets>();
  if (!assets) {
    engine::Debug::LogError(std::string("Vantor_Assets: the resource '") + kResourcePath +
                            "' has no Vantor_Assets component");
    // The copy already exists at this point, so it is destroyed rather than left behind without an
    // owner.
    engine::Destroy(&copy);
    return nullptr;
  }
  engine::Scene::DontDestroyOnLoad(copy);
  Instance() = assets;
  return assets;
}

engine::Prefab Vantor_Assets::StockPrefab() {
  return engine::Prefab{kResourcePath, [](engine::GameObject& root) {
                          auto& assets = root.AddComponent<Vantor_Assets>();
                          assets.s_White = "White";
                          assets.m_White = std::make_shared<engine::Material>(nullptr);
                          assets.m_White->SetColor("_Color", engine::Color::white());
                        }};
}

}  // namespace Vantor
