#include "framework/core/config.h"

namespace Quorvex {

std::shared_ptr<PropertyTree> Config::GetDeserializedContainer(std::string_view key) {
  Exceptions::Throw(NotSupportedException("Reading the config under " + std::string(key) +
                                          " into a generic container is not supported."));
  return nullptr;
}

void Config::Update(const PropertyTree& patch) {
  std::vector<std::string> path;
  std::vector<ChangedTree> changed;
  MergeFrom(patch, path, changed);
  // Nodes already handed out keep their values but learn they are stale. The caches go before the
  // change events run, so that a handler reading its node again (the logger configurator) gets
  // one read from the patched tree.
  for (auto& weak : handedOut_)
    if (auto node = weak.lock()) node->isUpToDateWithConfig = false;
  handedOut_.clear();
  nodes_.clear();
  defaults_.clear();
  RaiseChanged(changed);
}

}  // namespace Quorvex
