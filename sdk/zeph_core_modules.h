#pragma once
// The module version table: which version of each framework and SDK module this build carries.
// Build information only; nothing in the SDK reads it.

#include <string>
#include <utility>
#include <vector>

namespace Talvex::Zeph {

class ZephCoreModules {
 public:
  // Module name and version text, in the table's order (filled once, at first use).
  static const std::vector<std::pair<std::string, std::string>>& Modules();
  // The version of one module, or empty text.
  static std::string Version(const std::string& module);
};

}  // namespace Talvex::Zeph
