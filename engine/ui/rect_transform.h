#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector2.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas;
class CanvasGroup;
class GameObject;
class Graphic;

// The rectangle of an interface element, beside its object's Transform. The rect is placed
// relative to the parent's rect: the anchors are fractions of the parent's rect (min and max
// together: a point; apart: the rect stretches with the parent), sizeDelta is the size beyond
// the anchors' span, pivot the fixed point of the rect in its own fractions, and
// anchoredPosition the pivot's offset from the anchor reference point. Units are canvas units.
//
// The Transform's local position is kept as the pivot's position relative to the parent's
// pivot, so moving the Transform (a tween, game code) moves the rect, and a change of the
// parent's size (a new screen size) moves the Transform to keep anchoredPosition. The Transform's
// local scale scales the rect about its pivot and its children with it; rotation is ignored by
// layout and hit tests. A root Canvas's own rect is always the whole canvas.
class RectTransform : public Component {
 public:
  RectTransform();
  ~RectTransform() override;

  // The object's RectTransform, added if it has none.
  static RectTransform& Of(GameObject& object);

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  // Anchor fractions of the parent's rect; anchoredPosition is kept.
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  Vector2 pivot() const { return pivot_; }
  // The rect's fixed point, as fractions of its own size ((0.5, 0.5) is the centre).
  void SetPivot(Vector2 v);
  // Offset of the pivot from the anchor reference point, canvas units.
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 v);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v);
  // Sets sizeDelta so that the rect has this size (canvas units) with the current anchors.
  void SetSize(Vector2 size);

  // The rect in its own units, relative to its pivot (unscaled).
  Rect rect() const;
  // The rect in canvas units of its root canvas, scales of it and its parents applied.
  Rect canvasRect() const;
  // The rect in screen pixels.
  Rect screenRect() const;
  // The root canvas above (or on) this object, or nullptr.
  Canvas* canvas() const;

  // What a child needs of its parent's layout (canvas units).
  struct Layout {
    Vector2 origin;  // the pivot in canvas units
    Vector2 scale{1, 1};
    Vector2 size;
    Vector2 pivot{0.5f, 0.5f};
  };
  // This element's layout given its parent's (nullptr: not under a rect). Syncs the Transform.
  Layout LayoutIn(const Layout* parent) const;
  // This element's layout, computed up its parent chain. Remembered until something it depends
  // on changes (a transform of it or above moving, turning or scaling, any rect's anchors, pivot
  // or size, the screen, the root canvas's reference, a new parent, an interface component made
  // or destroyed); the remembered layout equals a fresh computation.
  Layout ComputeLayout() const;
  // The layout of any object: its RectTransform's, or for an object without one, a pass-through
  // that offsets and scales by its Transform and keeps the parent's size.
  static Layout LayoutOf(const Transform& transform);
  static Layout PassThrough(const Layout* parent, const Transform& plain);

  // The interface components on this object, in component order (cached until one is added or
  // destroyed anywhere).
  struct Parts {
    Canvas* canvas = nullptr;
    std::vector<CanvasGroup*> groups;
    std::vector<Graphic*> graphics;
  };
  const Parts& parts() const;
  // The rect of a layout in canvas units.
  static Rect CanvasRectOf(const Layout& layout);

 private:
  bool IsCanvasRoot() const;
  // Reconciles anchoredPosition with the Transform's local position for the given anchor
  // reference point: an outside move of the Transform wins, else the Transform follows.
  void Sync(Vector2 anchorReference) const;
  Vector2 AnchorReference(const Layout* parent) const;
  // Captures outside moves with the current parent layout, before an anchor or pivot change.
  void SyncNow() const;
  void ApplyPosition() const;
  // The remembered layout, when nothing it was computed from has changed since.
  bool CacheHolds() const;
  void Remember(const Layout& layout) const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  mutable Vector2 anchored_;
  mutable Vector2 lastLocal_;
  mutable bool synced_ = false;
  mutable Parts parts_;
  mutable std::uint64_t partsVersion_ = 0;
  // ComputeLayout's last result and what it was computed from.
  struct Remembered {
    bool valid = false;
    Layout layout;
    unsigned long long change = 0;     // the transform's changeCount()
    unsigned long long hierarchy = 0;  // Transform::hierarchyVersion()
    std::uint64_t structure = 0;       // detail::UiStructureVersion()
    std::uint64_t rects = 0;           // detail::UiLayoutVersion()
    const Canvas* canvas = nullptr;    // the root canvas above, whose reference is kept below
    Vector2 reference;
    float match = 0;
  };
  mutable Remembered remembered_;
};

}  // namespace engine
