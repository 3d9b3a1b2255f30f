#pragma once

// Builds an interface tree from one table of elements, so a screen's layout reads as data:
// each row names the element, its parent row, what it is, where it sits and what it shows.
// The result indexes the built objects by name for the wiring that follows.

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "engine/graphics/color.h"
#include "engine/math/vector2.h"

namespace engine {

class GameObject;

enum class UiWidget {
  Image,   // a coloured rect with rounded corners (or a sprite)
  Panel,   // an Image with a CanvasGroup: fades and touch blocking for everything under it
  Label,   // a Text
  Button,  // an Image with a Button; its caption is a Label row under it
  Bar,     // an Image filled from the left (fillAmount)
  Slider,  // a track Image with a Slider and a fill Image the slider stretches; not draggable
};

struct UiElement {
  std::string_view name;    // object name; unique within the table
  std::string_view parent;  // the row it sits in; empty: the canvas
  UiWidget widget;
  Vector2 anchor;                // the point of the parent's rect it hangs from, as fractions
  Vector2 position;              // its centre's offset from that point, canvas units
  Vector2 size;                  // canvas units
  std::string_view text = {};    // Label: the text it starts with
  Color color = Color::white();  // Image, Bar, Button, Panel: fill; Label: text colour
  int fontSize = 36;             // Label, canvas units
  std::string_view sprite =
      {};  // Image, Button, Panel: a sprite by name (a shape sprite) instead of a plain fill
};

// The corner radius BuildUi gives plain (sprite-less) images, panels, buttons and bars of size:
// rounded as a casual game's are, bars fully round at their ends.
float UiCornerRadius(UiWidget widget, Vector2 size);

// The built elements by name.
class UiObjects {
 public:
  // The element named name; throws std::logic_error when the table has none (a scene bug).
  GameObject& operator[](std::string_view name) const;
  // The component T on the element named name; throws std::logic_error when it is missing.
  template <class T>
  T& Get(std::string_view name) const;

 private:
  friend UiObjects BuildUi(GameObject& canvas, std::span<const UiElement> table);
  std::map<std::string, GameObject*, std::less<>> objects_;
};

// Builds the rows in order under canvas (an object with an engine::Canvas). A row's parent must
// come before it; throws std::logic_error otherwise or on a repeated name.
UiObjects BuildUi(GameObject& canvas, std::span<const UiElement> table);

}  // namespace engine

#include <stdexcept>

#include "engine/core/game_object.h"

template <class T>
T& engine::UiObjects::Get(std::string_view name) const {
  if (T* component = (*this)[name].GetComponent<T>()) return *component;
  throw std::logic_error("interface element '" + std::string(name) + "' lacks the expected component");
}
