#include "engine/ui/rect_transform.h"

#include <cstring>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/detail/ui_structure.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen_space.h"

namespace engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// Counts the Syncs that changed something (a rect's anchored position, a transform's position).
// A layout whose computation changed nothing is a fixed point: computing it again while nothing
// it depends on changes gives the same layout and changes nothing, so it may be remembered.
// One that changed something is not (the next Sync may still move a transform by a rounding).
unsigned long long syncChanges = 0;

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(Vector2 a, Vector2 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); }
}  // namespace

RectTransform::RectTransform() { detail::BumpUiStructure(); }
RectTransform::~RectTransform() { detail::BumpUiStructure(); }

const RectTransform::Parts& RectTransform::parts() const {
  if (partsVersion_ != detail::UiStructureVersion()) {
    // Emptied in place: the lists keep their room, so a rebuild after a structure change (any
    // element made or destroyed anywhere) allocates nothing.
    parts_.canvas = nullptr;
    parts_.groups.clear();
    parts_.graphics.clear();
    for (auto& c : gameObject().components()) {
      Component* p = c.get();
      if (auto* canvas = p->As<Canvas>()) {
        if (!parts_.canvas) parts_.canvas = canvas;
      } else if (auto* g = p->As<Graphic>()) {
        parts_.graphics.push_back(g);
      } else if (auto* group = p->As<CanvasGroup>()) {
        parts_.groups.push_back(group);
      }
    }
    partsVersion_ = detail::UiStructureVersion();
  }
  return parts_;
}

RectTransform& RectTransform::Of(GameObject& object) {
  if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
  return object.AddComponent<RectTransform>();
}

bool RectTransform::IsCanvasRoot() const {
  Canvas* c = parts().canvas;
  return c && c->isRootCanvas();
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  for (Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
  return found;
}

Vector2 RectTransform::AnchorReference(const Layout* parent) const {
  if (!parent) return {};
  // The anchors in the parent's local space (origin at the parent's pivot), then the point
  // between them that the pivot fractions pick.
  Vector2 parentMin = -Mul(parent->pivot, parent->size);
  // For a 1080 x 1920 parent with a centred pivot, parentMin is (-540, -960); anchors and pivot at
  // (1, 1) then give (540, 960).
  Vector2 amin = parentMin + Mul(anchorMin_, parent->size);
  Vector2 amax = parentMin + Mul(anchorMax_, parent->size);
  return amin + Mul(amax - amin, pivot_);
}

void RectTransform::Sync(Vector2 reference) const {
  Transform& t = transform();
  Vector3 lp = t.localPosition();
  Vector2 local{lp.x, lp.y};
  if (!synced_ || !(local == lastLocal_)) {
    // First look, or moved from outside: the Transform is the truth.
    anchored_ = local - reference;
    lastLocal_ = local;
    synced_ = true;
    ++syncChanges;
    remembered_.valid = false;
    return;
  }
  Vector2 want = reference + anchored_;
  if (!(want == local)) {
    t.SetLocalPosition({want.x, want.y, lp.z});
    ++syncChanges;
    remembered_.valid = false;
  }
  lastLocal_ = want;
}

RectTransform::Layout RectTransform::LayoutIn(const Layout* parent) const {
  Layout out;
  out.pivot = pivot_;
  if (IsCanvasRoot()) {
    // This origin puts the canvas's lower-left corner on (0, 0); returning before Sync leaves the
    // canvas's own Transform alone.
    out.size = parts().canvas->size();
    out.origin = Mul(out.size, pivot_);
    return out;
  }
  Vector2 parentSize = parent ? parent->size : Vector2{};
  // Stretched over a 1080 wide parent, a sizeDelta of -40 gives 1040; equal anchors give sizeDelta
  // itself.
  out.size = Mul(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
  // Must precede the origin below, which reads the lastLocal_ that Sync leaves behind.
  Sync(AnchorReference(parent));
  Vector3 ls = transform().localScale();
  Vector2 scale{ls.x, ls.y};
  if (parent) {
    out.origin = parent->origin + Mul(parent->scale, lastLocal_);
    out.scale = Mul(parent->scale, scale);
  } else {
    out.origin = lastLocal_;
    out.scale = scale;
  }
  return out;
}

bool RectTransform::CacheHolds() const {
  const Remembered& r = remembered_;
  if (!r.valid || r.structure != detail::UiStructureVersion() || r.rects != detail::UiLayoutVersion() ||
      r.hierarchy != Transform::hierarchyVersion() || r.change != transform().changeCount())
    return false;
  // The root canvas's fields are plain members: compared rather than watched.
  return !r.canvas || (SameBits(r.canvas->referenceResolution, r.reference) &&
                       SameBits(r.canvas->matchWidthOrHeight, r.match));
}

void RectTransform::Remember(const Layout& layout) const {
  Remembered& r = remembered_;
  r.layout = layout;
  r.structure = detail::UiStructureVersion();
  r.rects = detail::UiLayoutVersion();
  r.hierarchy = Transform::hierarchyVersion();
  r.change = transform().changeCount();
  r.canvas = canvas();
  if (r.canvas) {
    r.reference = r.canvas->referenceResolution;
    r.match = r.canvas->matchWidthOrHeight;
  }
  r.valid = true;
}

RectTransform::Layout RectTransform::ComputeLayout() const {
  if (CacheHolds()) return remembered_.layout;
  const unsigned long long syncsBefore = syncChanges;
  Layout out;
  Transform* p = transform().parent();
  if (IsCanvasRoot() || !p) {
    out = LayoutIn(nullptr);
  } else {
    Layout pl = LayoutOf(*p);
    out = LayoutIn(&pl);
  }
  if (syncChanges == syncsBefore) Remember(out);
  return out;
}

RectTransform::Layout RectTransform::PassThrough(const Layout* parent, const Transform& plain) {
  Vector3 lp = plain.localPosition(), ls = plain.localScale();
  Layout out;
  if (parent) {
    // Size and pivot come along unchanged, so a child's anchors still resolve against the nearest
    // rect above.
    out = *parent;
    out.origin = parent->origin + Mul(parent->scale, {lp.x, lp.y});
    out.scale = Mul(parent->scale, {ls.x, ls.y});
  } else {
    out.origin = {lp.x, lp.y};
    out.scale = {ls.x, ls.y};
    out.size = {};
  }
  return out;
}

RectTransform::Layout RectTransform::LayoutOf(const Transform& t) {
  if (auto* rt = t.gameObject().GetComponent<RectTransform>()) return rt->ComputeLayout();
  if (Transform* p = t.parent()) {
    Layout pl = LayoutOf(*p);
    return PassThrough(&pl, t);
  }
  return PassThrough(nullptr, t);
}

Rect RectTransform::CanvasRectOf(const Layout& l) {
  Vector2 lo = -Mul(l.pivot, l.size);
  Vector2 hi = lo + l.size;
  // A negative scale swaps the corners; MinMax puts them back in order.
  return Rect::MinMax(l.origin + Mul(l.scale, lo), l.origin + Mul(l.scale, hi));
}

void RectTransform::SyncNow() const { (void)ComputeLayout(); }

void RectTransform::ApplyPosition() const {
  // anchored_ is the truth now: let the Transform follow (a remembered layout would skip that).
  remembered_.valid = false;
  Vector3 lp = transform().localPosition();
  lastLocal_ = {lp.x, lp.y};
  synced_ = true;
  SyncNow();
}

Vector2 RectTransform::anchoredPosition() const {
  SyncNow();
  return anchored_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  SyncNow();
  anchored_ = v;
  ApplyPosition();
}

void RectTransform::SetAnchorMin(Vector2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vector2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  SyncNow();
  if (!SameBits(min, anchorMin_) || !SameBits(max, anchorMax_)) detail::BumpUiLayout();
  anchorMin_ = min;
  anchorMax_ = max;
  ApplyPosition();
}

void RectTransform::SetPivot(Vector2 v) {
  SyncNow();
  if (!SameBits(v, pivot_)) detail::BumpUiLayout();
  pivot_ = v;
  ApplyPosition();
}

void RectTransform::SetSizeDelta(Vector2 v) {
  if (!SameBits(v, sizeDelta_)) detail::BumpUiLayout();
  sizeDelta_ = v;
}

void RectTransform::SetSize(Vector2 size) {
  Vector2 parentSize;
  if (!IsCanvasRoot())
    if (Transform* p = transform().parent()) parentSize = LayoutOf(*p).size;
  SetSizeDelta(size - Mul(parentSize, anchorMax_ - anchorMin_));
}

Rect RectTransform::rect() const {
  Layout l = ComputeLayout();
  Vector2 lo = -Mul(l.pivot, l.size);
  return {lo.x, lo.y, l.size.x, l.size.y};
}

Rect RectTransform::canvasRect() const { return CanvasRectOf(ComputeLayout()); }

Rect RectTransform::screenRect() const {
  Rect r = canvasRect();
  // Without a canvas there is no scale factor, so the rect is returned unconverted.
  if (Canvas* c = canvas()) return ScreenSpace::CanvasToScreen(*c, r);
  return r;
}

}  // namespace engine
