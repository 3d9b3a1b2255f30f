#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace engine {

// Where text sits in its rect.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// A text label. Not a raycast target unless asked, so labels on buttons let the press through
// to the button behind them.
class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 14;  // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  // Breaks lines between words so that each fits the rect's width (a word longer than the width
  // stays whole); without it a line runs past the rect. Explicit line breaks are kept either way.
  bool wrap = false;

  Text() {
    raycastTarget = false;
    color = {0.196f, 0.196f, 0.196f, 1};
  }
};

}  // namespace engine
