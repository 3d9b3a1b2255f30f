#pragma once

#include <optional>
#include <string>

namespace engine {

// Read-only text content from resources/. A path may omit its extension ("Android/Config" finds
// "Android/Config.plist"). Paths that leave the resources folder are refused.
class Resources {
 public:
  static std::optional<std::string> LoadText(const std::string& path);
  // The resources folder in use.
  static std::string Root();
};

}  // namespace engine
