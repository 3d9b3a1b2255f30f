/*
 * Holds the process-wide counter that marks cached interface component lookups as stale.
 */
#include "engine/ui/detail/ui_structure.h"

namespace engine::detail {

namespace {
std::uint64_t version = 1;
}

std::uint64_t UiStructureVersion() { return version; }
void BumpUiStructure() { ++version; }

}  // namespace engine::detail
