/*
 * Maps each tag to the objects carrying it, in the order they were added. Inactive objects stay
 * listed; First and All filter them at lookup, while Tagged hands out the raw list.
 */
#include "engine/core/detail/tag_index.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine::detail {

void TagIndex::Add(GameObject& o) {
  if (o.tag() == "Untagged" || o.tag().empty()) return;
  byTag_[o.tag()].push_back(&o);
}

// Looks under the tag the object has now, so it must run before that tag changes. The order of the
// others is kept.
void TagIndex::Remove(GameObject& o) {
  auto it = byTag_.find(o.tag());
  if (it == byTag_.end()) return;
  auto& v = it->second;
  v.erase(std::remove(v.begin(), v.end(), &o), v.end());
}

GameObject* TagIndex::First(const std::string& tag) const {
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return nullptr;
  for (GameObject* o : it->second)
    if (o->activeInHierarchy()) return o;
  return nullptr;
}

const std::vector<GameObject*>* TagIndex::Tagged(const std::string& tag) const {
  auto it = byTag_.find(tag);
  return it == byTag_.end() ? nullptr : &it->second;
}

std::vector<GameObject*> TagIndex::All(const std::string& tag) const {
  std::vector<GameObject*> out;
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return out;
  for (GameObject* o : it->second)
    if (o->activeInHierarchy()) out.push_back(o);
  return out;
}

}  // namespace engine::detail
