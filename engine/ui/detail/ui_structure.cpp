/*
 * Holds three process-wide change counters; caches compare a remembered value with the current
 * one, and starting at 1 makes a remembered 0 count as stale.
 */
#include "engine/ui/detail/ui_structure.h"

namespace engine::detail {

namespace {
std::uint64_t version = 1;
std::uint64_t layoutVersion = 1;
std::uint64_t groupVersion = 1;
}  // namespace

std::uint64_t UiStructureVersion() { return version; }
void BumpUiStructure() { ++version; }
std::uint64_t CanvasGroupVersion() { return groupVersion; }
void BumpCanvasGroups() { ++groupVersion; }
std::uint64_t UiLayoutVersion() { return layoutVersion; }
void BumpUiLayout() { ++layoutVersion; }

}  // namespace engine::detail
