#pragma once

#include <string>

#include "engine/graphics/text_anchor.h"
#include "engine/ui/graphic.h"

namespace engine {

struct Font;

// A text label. Not a raycast target unless asked, so labels on buttons let the press through
// to the button behind them. Lines never wrap and are never cut at the rect's edges.
class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 14;  // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  const Font* font = nullptr;  // nullptr: the front-end's default face

  Text() {
    raycastTarget = false;
    color = {0.196f, 0.196f, 0.196f, 1};
  }
};

}  // namespace engine
