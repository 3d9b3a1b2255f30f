#pragma once

#include <functional>

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class Canvas;
class Graphic;
}  // namespace engine

namespace engine::detail {

struct UiVisit {
  Graphic& graphic;
  const RectTransform::Layout& layout;  // the graphic's layout, canvas units
  const CanvasGroup::State& group;      // the combined canvas groups above it
};

// Visits every active, enabled graphic under a root canvas in drawing order: parents before
// children, siblings in order (so each visit draws over the ones before it).
void WalkCanvas(Canvas& canvas, const std::function<void(const UiVisit&)>& visit);

}  // namespace engine::detail
