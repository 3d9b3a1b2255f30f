#pragma once

#include <cstdint>

namespace Quorvex::Serialization {

// The JSON kind of a scalar kept in a property tree.
enum class JsonObjectType : std::int32_t {
  String = 0,
  Object = 1,
  Number = 2,
  Boolean = 3,
  Array = 4,
  Null = 5
};

}  // namespace Quorvex::Serialization
