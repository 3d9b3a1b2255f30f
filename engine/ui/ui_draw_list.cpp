/*
 * Flattens the graphics of the root canvases into one list, in the order they are walked, with
 * group opacity already in the colours.
 */
#include "engine/ui/ui_draw_list.h"

#include "engine/ui/canvas.h"
#include "engine/ui/detail/ui_walk.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen_space.h"

namespace engine {

std::vector<UiDrawItem> BuildUiDrawList() {
  std::vector<UiDrawItem> out;
  for (Canvas* canvas : Canvas::RootCanvases()) {
    detail::WalkCanvas(*canvas, [&](const detail::UiVisit& v) {
      Color c = v.graphic.renderColor(v.group.alpha);
      // The return skips this graphic only; the walk goes on.
      if (c.a <= 0) return;
      Rect r = ScreenSpace::CanvasToScreen(*canvas, RectTransform::CanvasRectOf(v.layout));
      out.push_back(UiDrawItem{&v.graphic, canvas, r, c});
    });
  }
  return out;
}

}  // namespace engine
