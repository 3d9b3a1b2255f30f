#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"

namespace engine {

class GameObject;

// Opacity and touch handling for an object and everything under it. The effective values of an
// element combine every enabled group on it and its parents (alphas multiply; interactable and
// blocksRaycasts hold only when every group allows), up to and including the first group that
// ignores its parents' groups.
class CanvasGroup : public Behaviour {
 public:
  CanvasGroup();
  ~CanvasGroup() override;

  float alpha = 1;             // in [0, 1]; multiplies the opacity of everything under the group
  bool interactable = true;    // false: buttons, sliders and toggles under it ignore input
  bool blocksRaycasts = true;  // false: nothing under it is hit by pointers (what is behind is)
  bool ignoreParentGroups = false;

  struct State {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  // The combined state of the groups on object and its parents.
  static State Effective(const GameObject& object);
  // A child's state given its parent's combined state and the groups on the child's object.
  static State Combine(const State& parent, const GameObject& object);
  // The same with the groups of the child's object already found.
  static State Combine(const State& parent, const std::vector<CanvasGroup*>& groups);
};

// Effective() for one object asked every frame (a control's interactable state): the groups on
// the object and its parents are found once and remembered until a canvas group is made or
// destroyed or an object gets another parent (Transform::hierarchyVersion); their fields and enabled flags are read afresh
// on every call, so the answer always equals CanvasGroup::Effective(object).
class CanvasGroupChain {
 public:
  CanvasGroup::State Effective(const GameObject& object);

 private:
  void Collect(const GameObject& object);
  // The groups of each object that has any, the object's own first and the root's last; an
  // object's groups are groups_[levels_[i], levels_[i + 1]) in component order.
  std::vector<CanvasGroup*> groups_;
  std::vector<std::size_t> levels_;
  const GameObject* object_ = nullptr;
  std::uint64_t groupsVersion_ = 0;
  unsigned long long hierarchy_ = 0;
};

}  // namespace engine
