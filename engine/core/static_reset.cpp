/*
 * Collects reset callbacks as StaticReset objects are constructed, then calls them front to back
 * on request.
 */
#include "engine/core/static_reset.h"

#include <vector>

namespace engine {

namespace {
std::vector<std::function<void()>>& Registry() {
  // Built on first use, so registering works in whatever order the program's namespace-scope
  // objects initialise.
  static std::vector<std::function<void()>> resets;
  return resets;
}
}  // namespace

StaticReset::StaticReset(std::function<void()> reset) { Registry().push_back(std::move(reset)); }

void StaticReset::RunAll() {
  for (auto& r : Registry()) r();
}

}  // namespace engine
