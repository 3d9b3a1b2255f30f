/*
 * Looks up configured resources by identifier and turns the retention from days into hours.
 */
#include "assets/assets_config.h"

#include "framework/core/exceptions.h"

namespace Quorvex::Assets {

std::chrono::hours AssetsConfigNode::TemporaryResourcesRetentionTimeSpan() {
  // 7 days become 168 hours; later changes to the day count are not seen.
  if (!retention_) retention_ = std::chrono::hours(24) * temporaryResourcesRetention;
  return *retention_;
}

AssetsResource& AssetsConfigNode::FindResource(const std::string& name) {
  for (auto& r : resources)
    if (r.identifier == name) return r;
  throw ArgumentException("Could not find resource named \"" + name + "\" in Assets config.");
}

}  // namespace Quorvex::Assets
