#pragma once

// Component types by number, for lookups without dynamic_cast on hot paths.
//
// Every component type gets a small number the first time it is named (TypeIdOf<T>), and
// AddComponent stamps each component with the number of its exact type. Whether a component of
// exact type A is a B (the same type, or derived from it) is the same for every component of
// type A, so it is asked of dynamic_cast once per pair of types and remembered in a table; after
// that a lookup is a table read and a static_cast.

#include <cstdint>
#include <type_traits>

namespace engine {
class Component;
}

namespace engine::detail {

using TypeId = std::uint32_t;

// A new number, never 0 (0 is "not known": such components are always asked of dynamic_cast).
TypeId NextTypeId();

template <class T>
TypeId TypeIdOf() {
  static const TypeId id = NextTypeId();
  return id;
}

// Whether a component whose exact type is `have` is a `want`; `probe` answers it for c the first
// time the pair is seen. Safe from any thread.
bool IsA(TypeId have, TypeId want, const Component& c, bool (*probe)(const Component&));

}  // namespace engine::detail
