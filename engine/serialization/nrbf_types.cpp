/*
 * Maps a primitive value to its wire type and resolves ids and references against a decoded
 * document. Lookups that fail give null instead of adding an entry or throwing.
 */
#include "engine/serialization/nrbf_types.h"

namespace engine {

NrbfPrimitiveType NrbfPrimitiveTypeOf(const NrbfPrimitive& value) {
  // Same order as the alternatives of NrbfPrimitive.
  static constexpr NrbfPrimitiveType kTypes[] = {
      NrbfPrimitiveType::Boolean, NrbfPrimitiveType::Byte,   NrbfPrimitiveType::SByte,
      NrbfPrimitiveType::Int16,   NrbfPrimitiveType::UInt16, NrbfPrimitiveType::Int32,
      NrbfPrimitiveType::UInt32,  NrbfPrimitiveType::Int64,  NrbfPrimitiveType::UInt64,
      NrbfPrimitiveType::Single,  NrbfPrimitiveType::Double,
  };
  // The assertion compares counts only; a swapped order would still compile and give wrong types.
  // An int32 has index 5 and so yields Int32.
  static_assert(std::size(kTypes) == std::variant_size_v<NrbfPrimitive>);
  return kTypes[value.index()];
}

const NrbfObject* NrbfDocument::Find(std::int32_t id) const {
  auto it = objects.find(id);
  return it == objects.end() ? nullptr : &it->second;
}

const std::string* NrbfDocument::FindString(const NrbfValue& value) const {
  const auto* ref = std::get_if<NrbfObjectRef>(&value);
  if (ref == nullptr) return nullptr;
  const NrbfObject* object = Find(ref->id);
  return object == nullptr ? nullptr : std::get_if<std::string>(object);
}

}  // namespace engine
