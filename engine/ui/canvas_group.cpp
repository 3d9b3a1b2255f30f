/*
 * Folds the canvas groups on an object and its ancestors into one opacity, interactable and
 * raycast state. CanvasGroup::Effective climbs to the root by recursion and lets Combine apply
 * each object's groups on the way back down. CanvasGroupChain stores the same groups in a flat
 * list and repeats that fold over it. Constructors and destructors bump version counters, which
 * the chain compares before it touches its stored pointers.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/detail/ui_structure.h"
#include "engine/ui/rect_transform.h"

namespace engine {

CanvasGroup::CanvasGroup() {
  detail::BumpUiStructure();
  detail::BumpCanvasGroups();
}
CanvasGroup::~CanvasGroup() {
  detail::BumpUiStructure();
  detail::BumpCanvasGroups();
}

CanvasGroup::State CanvasGroup::Combine(const State& parent, const GameObject& object) {
  if (auto* rt = object.GetComponent<RectTransform>()) return Combine(parent, rt->parts().groups);
  std::vector<CanvasGroup*> groups;
  for (auto& c : object.components())
    if (auto* g = c->As<CanvasGroup>()) groups.push_back(g);
  return Combine(parent, groups);
}

CanvasGroup::State CanvasGroup::Combine(const State& parent, const std::vector<CanvasGroup*>& groups) {
  State s = parent;
  // Resets run in a pass of their own, so component order does not matter and the resetting
  // group's own values still apply. With a parent alpha of 0.5 and groups of 0.5 and 0.8 (the
  // second ignoring parents), the result is 0.4.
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

void CanvasGroupChain::Collect(const GameObject& object) {
  // Emptied in place: the lists keep their room, so collecting again after a structure change
  // allocates nothing.
  groups_.clear();
  levels_.clear();
  // The leading 0 turns neighbouring entries into ranges: two groups on the object and one on the
  // root give 0, 2, 3. Without groups the list is just 0 and the fold does nothing.
  levels_.push_back(0);
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const GameObject& go = t->gameObject();
    const std::size_t before = groups_.size();
    if (auto* rt = go.GetComponent<RectTransform>()) {
      for (CanvasGroup* g : rt->parts().groups) groups_.push_back(g);
    } else {
      for (auto& c : go.components())
        if (auto* g = c->As<CanvasGroup>()) groups_.push_back(g);
    }
    if (groups_.size() != before) levels_.push_back(groups_.size());
  }
  object_ = &object;
  groupsVersion_ = detail::CanvasGroupVersion();
  hierarchy_ = Transform::hierarchyVersion();
}

CanvasGroup::State CanvasGroupChain::Effective(const GameObject& object) {
  // This check must come before any use of groups_: its pointers are raw, and a destroyed group
  // shows up only as a changed version.
  if (object_ != &object || groupsVersion_ != detail::CanvasGroupVersion() ||
      hierarchy_ != Transform::hierarchyVersion())
    Collect(object);
  // The same fold as CanvasGroup::Effective: root first, each object's groups as Combine takes
  // them (objects without groups leave the state as it is).
  CanvasGroup::State s;
  // Levels were stored from the object upwards, so counting down starts at the root: for 0, 2, 3
  // it takes [2, 3), then [0, 2).
  for (std::size_t level = levels_.size() - 1; level > 0; --level) {
    const std::size_t begin = levels_[level - 1], end = levels_[level];
    for (std::size_t i = begin; i < end; ++i)
      if (groups_[i]->enabled() && groups_[i]->ignoreParentGroups) s = CanvasGroup::State{};
    for (std::size_t i = begin; i < end; ++i) {
      const CanvasGroup* g = groups_[i];
      if (!g->enabled()) continue;
      s.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
      s.interactable = s.interactable && g->interactable;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
  }
  return s;
}

}  // namespace engine
