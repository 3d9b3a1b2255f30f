#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class GameObject;
}

namespace engine::detail {

// Objects by tag, in creation order; lookups filter for active objects, so their cost depends
// on the number of objects with that tag only.
class TagIndex {
 public:
  void Add(GameObject& o);
  void Remove(GameObject& o);
  GameObject* First(const std::string& tag) const;
  std::vector<GameObject*> All(const std::string& tag) const;
  // Every object with the tag, active or not, in creation order (null when none); valid until
  // the next Add or Remove.
  const std::vector<GameObject*>* Tagged(const std::string& tag) const;

 private:
  std::unordered_map<std::string, std::vector<GameObject*>> byTag_;
};

}  // namespace engine::detail
