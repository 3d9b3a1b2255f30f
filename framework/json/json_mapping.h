#pragma once
// The mapping between records and JSON: writing values as compact JSON text and reading them back
// from a PropertyTree. Supported member types: bool, char, char16_t, the integer and floating
// types, std::string, enumerations, system_clock time points, std::optional, std::shared_ptr,
// std::unique_ptr, sequences (vector, list, deque, array), maps with scalar keys, PropertyTree,
// ICustomJsonSerialization and records (json_record.h). Other types do not compile.
//
// Callers use Json (json.h) to write and read, json_record.h to declare records, and
// RegisterJsonType below for records that travel behind a base pointer. The machinery is in
// detail/: json_traits.h (kinds of types), json_scalars.h (scalar text), json_writer.h and
// json_reader.h.

#include <string>
#include <vector>

#include "framework/core/type_registry.h"
#include "framework/json/detail/json_reader.h"
#include "framework/json/detail/json_writer.h"

namespace Quorvex::Serialization {

// Registers a record type for type tags: `name` is written as "core_InstanceType" and read back
// (former names too) as T wherever one of Bases is declared.
template <class T, class... Bases>
void RegisterJsonType(std::string name, std::vector<std::string> formerNames = {}) {
  TypeEntry& entry = TypeRegistry::Register<T, Bases...>(std::move(name), std::move(formerNames));
  entry.writeJson = [](std::string& out, const void* object, bool tag) {
    detail::WriteRecord(out, *static_cast<const T*>(object), tag, typeid(T));
  };
  entry.readJson = [](void* object, const PropertyTree& tree) {
    detail::Read(*static_cast<T*>(object), tree);
  };
}

}  // namespace Quorvex::Serialization
