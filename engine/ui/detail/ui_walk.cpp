/*
 * Walks a canvas depth first, passing each object's layout and combined group state down to its
 * children. The layout and group in a UiVisit refer to locals of the current step, so a visitor
 * must copy what it keeps.
 */
#include "engine/ui/detail/ui_walk.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine::detail {

namespace {

void Walk(Transform& t, const RectTransform::Layout* parent, const CanvasGroup::State& parentGroup,
          const std::function<void(const UiVisit&)>& visit, bool root) {
  GameObject& go = t.gameObject();
  if (!go.activeInHierarchy() || go.IsDestroyRequested()) return;
  RectTransform::Layout layout;
  CanvasGroup::State group;
  if (auto* rt = go.GetComponent<RectTransform>()) {
    layout = rt->LayoutIn(root ? nullptr : parent);
    const RectTransform::Parts& parts = rt->parts();
    // Groups above the canvas are never walked, so the root folds its whole ancestor chain itself;
    // deeper objects only add their own groups to the parent's state.
    group = root ? CanvasGroup::Effective(go) : CanvasGroup::Combine(parentGroup, parts.groups);
    for (Graphic* g : parts.graphics)
      if (g->enabled() && !g->IsDestroyRequested()) visit(UiVisit{*g, layout, group});
  } else {
    layout = RectTransform::PassThrough(parent, t);
    group = root ? CanvasGroup::Effective(go) : CanvasGroup::Combine(parentGroup, go);
  }
  for (Transform* child : t.children()) Walk(*child, &layout, group, visit, false);
}

}  // namespace

void WalkCanvas(Canvas& canvas, const std::function<void(const UiVisit&)>& visit) {
  Walk(canvas.transform(), nullptr, CanvasGroup::State{}, visit, true);
}

}  // namespace engine::detail
