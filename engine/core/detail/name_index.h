#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class GameObject;
}

namespace engine::detail {

// Objects by name, for Scene::Find: a lookup costs the objects of that name only, so a name that
// is not there (asked every frame by code waiting for an object to appear) costs one hash.
class NameIndex {
 public:
  void Add(GameObject& o);
  void Remove(GameObject& o);
  // Every object with the name, in no particular order (null when none); valid until the next
  // Add or Remove.
  const std::vector<GameObject*>* Named(std::string_view name) const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<GameObject*>, Hash, std::equal_to<>> byName_;
};

}  // namespace engine::detail
