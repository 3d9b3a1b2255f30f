#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/math/vector2.h"

namespace engine {

class RectTransform;

// The root of an interface tree, drawn over the scene (screen-space overlay). Its children are
// laid out in canvas units: the canvas is referenceResolution-sized in the dimension it matches,
// and scaleFactor() screen pixels make one canvas unit. Canvases draw in ascending sortingOrder
// (ties: the one created first below); the higher one receives pointer events first.
// A Canvas under another Canvas is laid out and hit as an ordinary element of the outer one.
class Canvas : public Behaviour {
 public:
  // Canvas units the layout is authored for.
  Vector2 referenceResolution{1080, 1920};
  // 0: scale by width, 1: by height; in between, a logarithmic blend of the two.
  float matchWidthOrHeight = 0;
  int sortingOrder = 0;

  Canvas();
  ~Canvas() override;

  // Screen pixels per canvas unit, from the current screen size (always above 0).
  float scaleFactor() const;
  // The canvas's size in canvas units (the screen size divided by scaleFactor()).
  Vector2 size() const;
  // True when no ancestor object has a Canvas.
  bool isRootCanvas() const;
  RectTransform& rectTransform();

  // Active, enabled root canvases in drawing order (back to front).
  static std::vector<Canvas*> RootCanvases();

  void Awake() override;
};

}  // namespace engine
