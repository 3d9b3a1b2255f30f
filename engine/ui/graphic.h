#pragma once

#include "engine/core/behaviour.h"
#include "engine/graphics/color.h"

namespace engine {

class Canvas;
class RectTransform;

// Something an interface element shows (an Image, a Text). It fills its RectTransform's rect,
// is drawn by the front-end in hierarchy order (later siblings and children on top) and, when
// raycastTarget is set, is what pointers hit.
class Graphic : public Behaviour {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  // The element's rect (added to the object if missing).
  RectTransform& rectTransform();
  // The root canvas above, or nullptr when it is not under one.
  Canvas* canvas() const;

  // The tint a Button, Slider or Toggle lays over the colour (white: none). Kept apart from
  // color so that game code setting the colour and the tint of the state never overwrite each other.
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }
  // The colour to draw: color times tint, alpha times the effective canvas-group alpha.
  Color renderColor() const;
  // The same with a canvas-group alpha the caller has already combined.
  Color renderColor(float groupAlpha) const;

  void Awake() override;
  ~Graphic() override;

 protected:
  Graphic();

 private:
  Color tint_ = Color::white();
};

}  // namespace engine
