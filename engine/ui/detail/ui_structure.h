#pragma once

#include <cstdint>

namespace engine::detail {

// Bumped whenever an interface component (Canvas, CanvasGroup, Graphic, RectTransform) is made or
// destroyed, so that caches of which of them an object carries know when to look again.
std::uint64_t UiStructureVersion();
void BumpUiStructure();

}  // namespace engine::detail
