#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/static_reset.h"
#include "engine/ui/detail/ui_structure.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_space.h"

namespace engine {

namespace {
// Every live canvas in creation order. Canvases register themselves for their whole life, so
// the event system and the front-end find them without scanning the scene.
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> all;
  return all;
}
StaticReset resetRegistry([] { Registry().clear(); });
}  // namespace

Canvas::Canvas() {
  Registry().push_back(this);
  detail::BumpUiStructure();
}

Canvas::~Canvas() {
  detail::BumpUiStructure();
  auto& all = Registry();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Canvas::Awake() {
  RectTransform::Of(gameObject());
  // A canvas means pointer events are wanted: make sure the event system runs.
  if (Runtime* rt = Runtime::CurrentOrNull()) rt->GetSubsystem<EventSystem>();
}

float Canvas::scaleFactor() const {
  Vector2 screen = ScreenSpace::screenSize();
  if (!(referenceResolution.x > 0 && referenceResolution.y > 0)) return 1;
  // Blending in log space keeps the scale halfway between the two ratios geometrically, so
  // a screen twice as wide and half as tall as the reference keeps scale 1 at a match of 0.5.
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  float byWidth = screen.x / referenceResolution.x;
  float byHeight = screen.y / referenceResolution.y;
  float scale;
  if (match == 0) {
    scale = byWidth;
  } else if (match == 1) {
    scale = byHeight;
  } else {
    scale = std::exp2((1 - match) * std::log2(byWidth) + match * std::log2(byHeight));
  }
  return scale > 0 ? scale : 1;
}

Vector2 Canvas::size() const { return ScreenSpace::screenSize() / scaleFactor(); }

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

RectTransform& Canvas::rectTransform() { return RectTransform::Of(gameObject()); }

std::vector<Canvas*> Canvas::RootCanvases() {
  std::vector<Canvas*> out;
  for (Canvas* c : Registry())
    if (c->isActiveAndEnabled() && !c->IsDestroyRequested() && c->isRootCanvas()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

}  // namespace engine
