#pragma once
// Installed-app checks, child "WhitelistMechanism" of the SDK object (also its `instance`).

#include <string>

#include "engine/core/behaviour.h"

namespace Talvex::Zeph {

class WhitelistMechanism : public engine::Behaviour {
 public:
  static WhitelistMechanism* instance;

  WhitelistMechanism();
  ~WhitelistMechanism() override;

  // Whether the package manager has a launch intent for the package; false when the activity
  // or its package manager cannot be reached.
  bool HasApp(const std::string& productName);
  // Whether any of the social network's four apps is installed.
  bool IsFbInstalled();
};

}  // namespace Talvex::Zeph
