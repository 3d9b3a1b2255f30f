#pragma once

#include <optional>
#include <string>

#include "engine/core/prefab.h"

namespace engine {

// Read-only text content from resources/. A path may omit its extension ("Android/Config" finds
// "Android/Config.plist"). Paths that leave the resources folder are refused.
class Resources {
 public:
  static std::optional<std::string> LoadText(const std::string& path);
  // The resources folder in use.
  static std::string Root();

  // Object templates shipped as content, by path ("VantorAssets"): the code that supplies a
  // template registers it, and LoadPrefab finds it (nullptr when none is registered). The list
  // starts empty with every runtime.
  static void RegisterPrefab(const std::string& path, Prefab prefab);
  static const Prefab* LoadPrefab(const std::string& path);
};

}  // namespace engine
