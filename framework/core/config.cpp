#include "framework/core/config.h"

namespace Quorvex {

void Config::Update(const PropertyTree& patch) {
  PropertyTree::Update(patch);
  // Nodes already handed out keep their values but learn they are stale; new reads see the
  // patched tree.
  for (auto& weak : handedOut_)
    if (auto node = weak.lock()) node->isUpToDateWithConfig = false;
  handedOut_.clear();
  nodes_.clear();
  defaults_.clear();
}

}  // namespace Quorvex
