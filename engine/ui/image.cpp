/*
 * Cuts a rect down to its filled share: 200 wide at 0.25 from the right gives x 150, width 50.
 */
#include "engine/ui/image.h"

#include <algorithm>

namespace engine {

Rect Image::FilledRect(Rect r) const {
  float f = std::clamp(fillAmount, 0.0f, 1.0f);
  if (fillMethod == FillMethod::Horizontal) {
    float w = r.width * f;
    return {fillOrigin == 1 ? r.xMax() - w : r.x, r.y, w, r.height};
  }
  float h = r.height * f;
  return {r.x, fillOrigin == 1 ? r.yMax() - h : r.y, r.width, h};
}

}  // namespace engine
