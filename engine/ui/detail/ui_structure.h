#pragma once

#include <cstdint>

namespace engine::detail {

// Bumped whenever an interface component (Canvas, CanvasGroup, Graphic, RectTransform) is made or
// destroyed, so that caches of which of them an object carries know when to look again.
std::uint64_t UiStructureVersion();
void BumpUiStructure();

// Bumped whenever a CanvasGroup is made or destroyed (a subset of the structure's changes), for
// caches of which groups lie above an object.
std::uint64_t CanvasGroupVersion();
void BumpCanvasGroups();

// Bumped whenever a rect's anchors, pivot or size change or the screen gets another size, so that
// remembered layouts know when to compute again (moves of transforms are seen by changeCount()).
std::uint64_t UiLayoutVersion();
void BumpUiLayout();

}  // namespace engine::detail
