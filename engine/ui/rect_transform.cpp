#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/detail/ui_structure.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen_space.h"

namespace engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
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
    return;
  }
  Vector2 want = reference + anchored_;
  if (!(want == local)) t.SetLocalPosition({want.x, want.y, lp.z});
  lastLocal_ = want;
}

RectTransform::Layout RectTransform::LayoutIn(const Layout* parent) const {
  Layout out;
  out.pivot = pivot_;
  if (IsCanvasRoot()) {
    out.size = parts().canvas->size();
    out.origin = Mul(out.size, pivot_);
    return out;
  }
  Vector2 parentSize = parent ? parent->size : Vector2{};
  out.size = Mul(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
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

RectTransform::Layout RectTransform::ComputeLayout() const {
  Transform* p = transform().parent();
  if (IsCanvasRoot() || !p) return LayoutIn(nullptr);
  Layout pl = LayoutOf(*p);
  return LayoutIn(&pl);
}

RectTransform::Layout RectTransform::PassThrough(const Layout* parent, const Transform& plain) {
  Vector3 lp = plain.localPosition(), ls = plain.localScale();
  Layout out;
  if (parent) {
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
  return Rect::MinMax(l.origin + Mul(l.scale, lo), l.origin + Mul(l.scale, hi));
}

void RectTransform::SyncNow() const { (void)ComputeLayout(); }

void RectTransform::ApplyPosition() const {
  // anchored_ is the truth now: let the Transform follow.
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
  anchorMin_ = min;
  anchorMax_ = max;
  ApplyPosition();
}

void RectTransform::SetPivot(Vector2 v) {
  SyncNow();
  pivot_ = v;
  ApplyPosition();
}

void RectTransform::SetSizeDelta(Vector2 v) { sizeDelta_ = v; }

void RectTransform::SetSize(Vector2 size) {
  Vector2 parentSize;
  if (!IsCanvasRoot())
    if (Transform* p = transform().parent()) parentSize = LayoutOf(*p).size;
  sizeDelta_ = size - Mul(parentSize, anchorMax_ - anchorMin_);
}

Rect RectTransform::rect() const {
  Layout l = ComputeLayout();
  Vector2 lo = -Mul(l.pivot, l.size);
  return {lo.x, lo.y, l.size.x, l.size.y};
}

Rect RectTransform::canvasRect() const { return CanvasRectOf(ComputeLayout()); }

Rect RectTransform::screenRect() const {
  Rect r = canvasRect();
  if (Canvas* c = canvas()) return ScreenSpace::CanvasToScreen(*c, r);
  return r;
}

}  // namespace engine
