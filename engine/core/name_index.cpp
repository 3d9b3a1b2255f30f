/*
 * Lists objects under their names; both Add and Remove go by the current name, so a rename needs
 * Remove before it and Add after.
 */
#include "engine/core/detail/name_index.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine::detail {

void NameIndex::Add(GameObject& o) { byName_[o.name()].push_back(&o); }

// Moves the last entry into the gap, so creation order is lost: {A, B, C} without A becomes {C,
// B}.
void NameIndex::Remove(GameObject& o) {
  auto it = byName_.find(std::string_view(o.name()));
  if (it == byName_.end()) return;
  auto& v = it->second;
  auto at = std::find(v.begin(), v.end(), &o);
  if (at == v.end()) return;
  *at = v.back();
  v.pop_back();
}

const std::vector<GameObject*>* NameIndex::Named(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() || it->second.empty() ? nullptr : &it->second;
}

}  // namespace engine::detail
