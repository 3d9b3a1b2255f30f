#pragma once
// Full type names (and former names) to factories, for types that configuration or JSON names by
// text: "Quorvex.Privacy.PrivacyPolicyView" -> a new PrivacyPolicyView.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Quorvex {

class PropertyTree;

struct TypeEntry {
  std::string name;
  std::vector<std::string> formerNames;
  std::type_index type = typeid(void);
  bool isAbstract = false;
  // A new default-constructed instance (null for abstract types), owned by the caller.
  void* (*create)() = nullptr;
  void (*destroy)(void*) = nullptr;
  // Pointer conversions from this type to each declared base.
  std::vector<std::pair<std::type_index, void* (*)(void*)>> upcasts;
  // Hooks of the JSON mapping, set for JSON records: write the record at a most-derived pointer
  // (with or without its type tag), read a record from a tree into it.
  void (*writeJson)(std::string& out, const void* object, bool withTypeTag) = nullptr;
  void (*readJson)(void* object, const PropertyTree& tree) = nullptr;

  // `object` (of this type) as a pointer to `base`, or null when `base` is not a declared base.
  void* UpcastTo(std::type_index base, void* object) const {
    if (base == type) return object;
    for (auto& [t, cast] : upcasts)
      if (t == base) return cast(object);
    return nullptr;
  }
};

class TypeRegistry {
 public:
  // Registers T under `name` with its former names; Bases are the types a T may be read as.
  template <class T, class... Bases>
  static TypeEntry& Register(std::string name, std::vector<std::string> formerNames = {}) {
    TypeEntry entry;
    entry.name = std::move(name);
    entry.formerNames = std::move(formerNames);
    entry.type = typeid(T);
    entry.isAbstract = std::is_abstract_v<T>;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      entry.create = []() -> void* { return new T(); };
      entry.destroy = [](void* p) { delete static_cast<T*>(p); };
    }
    (entry.upcasts.emplace_back(typeid(Bases),
                                [](void* p) -> void* { return static_cast<Bases*>(static_cast<T*>(p)); }),
     ...);
    return Add(std::move(entry));
  }
  // The entry of a C++ type, or null.
  static const TypeEntry* Find(std::type_index type);
  // The entry registered under `name` or under it as a former name, or null.
  static const TypeEntry* FindByName(std::string_view name);
  // The registered types that can be made and read as `base` (a declared base), in registration
  // order: "the first type known to implement" an interface is the front.
  static std::vector<const TypeEntry*> Implementations(std::type_index base);
  // The registered name of a type, else its dotted C++ name.
  static std::string NameOf(const std::type_info& type);
  // Forgets the registrations made after the first `count` (tests).
  static std::size_t Count();
  static void Truncate(std::size_t count);

 private:
  static TypeEntry& Add(TypeEntry entry);
};

}  // namespace Quorvex
