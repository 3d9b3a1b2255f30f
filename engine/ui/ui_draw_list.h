#pragma once

#include <vector>

#include "engine/graphics/color.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas;
class Graphic;

// One thing the front-end draws: the graphic (an Image or a Text: read its fields), where on the
// screen, and in which colour (tint and canvas-group opacity applied).
struct UiDrawItem {
  const Graphic* graphic = nullptr;
  const Canvas* canvas = nullptr;
  Rect screenRect;  // pixels, origin bottom left
  Color color;
};

// Every visible graphic of every root canvas, back to front (canvases by sorting order, then
// hierarchy order). Fully transparent graphics are left out. Valid until the scene changes.
std::vector<UiDrawItem> BuildUiDrawList();

}  // namespace engine
