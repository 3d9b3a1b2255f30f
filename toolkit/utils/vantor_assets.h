#pragma once

#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/prefab.h"

namespace engine {
class Material;
}

namespace Vantor {

// The toolkit's stock assets, held by a component of the content template "VantorAssets": a
// white sprite and a white material.
class Vantor_Assets : public engine::Behaviour {
 public:
  static constexpr const char* kResourcePath = "VantorAssets";

  std::string s_White = "White";
  std::shared_ptr<engine::Material> m_White;

  // The one instance, made on first use from the content template "VantorAssets" (kept across
  // scene loads); nullptr, with an error logged, when the content does not supply it.
  static Vantor_Assets* i();

  // The studio's stock "VantorAssets" template, for content to register as a resource.
  static engine::Prefab StockPrefab();
};

}  // namespace Vantor
