#pragma once

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"

namespace engine {

enum class FillMethod { Horizontal, Vertical };

// A picture (a sprite by name, or a plain coloured rect when sprite is empty), optionally shown
// only in part: fillAmount of its rect along fillMethod, from fillOrigin (bars, timers).
class Image : public Graphic {
 public:
  std::string sprite;
  float fillAmount = 1;  // in [0, 1]; values outside are clamped when drawn
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // 0: fill from the left (bottom); 1: from the right (top)
  bool preserveAspect = false;
  // Rounded corners of this radius (canvas units; 0: square), never more than half the shorter side.
  float cornerRadius = 0;

  // The part of rect (any units) that the fill shows.
  Rect FilledRect(Rect rect) const;
};

}  // namespace engine
