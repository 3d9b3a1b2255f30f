/*
 * Computes the colour a Graphic is drawn with and finds the canvas it belongs to; construction and
 * destruction each bump the shared structure counter that RectTransform checks its cached
 * component lists against.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/detail/ui_structure.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Graphic::Graphic() { detail::BumpUiStructure(); }
Graphic::~Graphic() { detail::BumpUiStructure(); }

void Graphic::Awake() { RectTransform::Of(gameObject()); }

RectTransform& Graphic::rectTransform() { return RectTransform::Of(gameObject()); }

Canvas* Graphic::canvas() const {
  Canvas* found = nullptr;
  // The walk goes on past a match, so the topmost Canvas wins over nested ones.
  for (Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
  return found;
}

Color Graphic::renderColor(float groupAlpha) const {
  return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * groupAlpha};
}

Color Graphic::renderColor() const { return renderColor(CanvasGroup::Effective(gameObject()).alpha); }

}  // namespace engine
