/*
 * Folds opacity, interactability and raycast blocking down the object hierarchy. Effective
 * collects the chain from an object to its root and applies Combine from the top, one object at a
 * time; a caller already walking downwards can use Combine per level instead. Making or destroying
 * a group bumps the interface structure version.
 */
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
    if (auto* g = dynamic_cast<CanvasGroup*>(c.get())) groups.push_back(g);
  return Combine(parent, groups);
}

CanvasGroup::State CanvasGroup::Combine(const State& parent, const std::vector<CanvasGroup*>& groups) {
  State s = parent;
  // The reset runs before anything is multiplied, so the object's other groups keep their effect:
  // alphas 0.5 and 0.5, the second ignoring parents, give 0.25.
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
  // Collect the chain root first, then fold downwards so ignoreParentGroups resets correctly.
  std::vector<const GameObject*> chain;
  for (const Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
  State s;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = Combine(s, **it);
  return s;
}

}  // namespace engine
