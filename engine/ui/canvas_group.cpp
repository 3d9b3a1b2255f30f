#include "engine/ui/canvas_group.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/detail/ui_structure.h"
#include "engine/ui/rect_transform.h"

namespace engine {

CanvasGroup::CanvasGroup() { detail::BumpUiStructure(); }
CanvasGroup::~CanvasGroup() { detail::BumpUiStructure(); }

CanvasGroup::State CanvasGroup::Combine(const State& parent, const GameObject& object) {
  if (auto* rt = object.GetComponent<RectTransform>()) return Combine(parent, rt->parts().groups);
  std::vector<CanvasGroup*> groups;
  for (auto& c : object.components())
    if (auto* g = c->As<CanvasGroup>()) groups.push_back(g);
  return Combine(parent, groups);
}

CanvasGroup::State CanvasGroup::Combine(const State& parent, const std::vector<CanvasGroup*>& groups) {
  State s = parent;
  for (CanvasGroup* g : groups)
    if (g->enabled() && g->ignoreParentGroups) s = State{};
  for (CanvasGroup* g : groups) {
    if (!g->enabled()) continue;
    s.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    s.interactable = s.interactable && g->interactable;
    s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
  }
  return s;
}

CanvasGroup::State CanvasGroup::Effective(const GameObject& object) {
  // Fold from the root downwards (the parent's state first), so ignoreParentGroups resets correctly.
  const Transform* parent = object.transform().parent();
  return Combine(parent ? Effective(parent->gameObject()) : State{}, object);
}

}  // namespace engine
