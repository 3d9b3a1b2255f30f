#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/graphics/color.h"
#include "engine/graphics/text_anchor.h"

namespace engine {

struct Font;

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A text in the world: drawn by the front-end at its object's position, facing the screen, with
// `anchor` saying which point of the text's box sits there. A line is fontSize x characterSize x
// 0.01 world units tall (font size 40 at character size 1: 0.4 units) times the object's scale
// in y, so it grows and shrinks with the view like the shapes around it. Visible while enabled on an active object; drawn
// after the shapes, in ascending sortingOrder.
class TextMesh : public Behaviour {
 public:
  std::string text;
  int fontSize = 40;
  float characterSize = 1;
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;
  FontStyle fontStyle = FontStyle::Normal;
  Color color = Color::white();
  const Font* font = nullptr;  // nullptr: the front-end's default face
  int sortingOrder = 0;

  // World units of one line's height, the object's scale included.
  float lineHeight() const;
};

}  // namespace engine
