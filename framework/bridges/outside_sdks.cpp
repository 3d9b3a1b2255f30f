/*
 * Keeps a single table from contract type to type-erased shared pointer, which the header's
 * templates fill and read by the same type key.
 */
#include "framework/bridges/outside_sdks.h"

#include <unordered_map>
#include <utility>

#include "engine/core/main_thread.h"
#include "engine/core/static_reset.h"

namespace Quorvex::Bridges {

namespace {

// Built on the first call, so use during static initialisation is fine.
std::unordered_map<std::type_index, std::shared_ptr<void>>& Slots() {
  static std::unordered_map<std::type_index, std::shared_ptr<void>> slots;
  return slots;
}

// Each runtime (a run, a test) gets the phone's side it installs itself.
engine::StaticReset resetSlots([] { Slots().clear(); });

}  // namespace

void OutsideSdks::Put(std::type_index type, std::shared_ptr<void> implementation) {
  WENDLOW_ASSERT_MAIN_THREAD("OutsideSdks");
  if (implementation)
    Slots()[type] = std::move(implementation);
  else
    Slots().erase(type);
}

std::shared_ptr<void> OutsideSdks::Find(std::type_index type) {
  WENDLOW_ASSERT_MAIN_THREAD("OutsideSdks");
  auto it = Slots().find(type);
  // The caller shares ownership, so a later replacement or reset cannot destroy what it holds.
  return it == Slots().end() ? nullptr : it->second;
}

}  // namespace Quorvex::Bridges
