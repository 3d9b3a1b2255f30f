#pragma once

// Writes MS-NRBF records one after another into a byte buffer. The caller chooses the object
// and library ids and the record order; the writer only lays out each record, little-endian,
// with strings as 7-bit length-prefixed UTF-8.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/serialization/nrbf_types.h"

namespace engine {

class NrbfWriter {
 public:
  // SerializationHeaderRecord, version 1.0 (the platform serializer writes root 1, header -1).
  void WriteHeader(std::int32_t rootId, std::int32_t headerId);
  // BinaryLibrary: a code library name such as "Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null".
  void WriteLibrary(std::int32_t libraryId, std::string_view name);
  // ClassWithMembersAndTypes: the class metadata; the member values follow, written by the caller.
  void WriteClassWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                     std::span<const NrbfMemberInfo> members, std::int32_t libraryId);
  // BinaryObjectString: a string object, inline as a member value or on its own.
  void WriteObjectString(std::int32_t objectId, std::string_view value);
  // ObjectNull: a null member value.
  void WriteNull();
  // MemberReference: a member value that is the object with that id.
  void WriteReference(std::int32_t idRef);
  // A primitive member value without a record header (members declared Primitive).
  void WritePrimitive(const NrbfPrimitive& value);
  // MemberPrimitiveTyped: a primitive value with its type (members declared Object).
  void WritePrimitiveTyped(const NrbfPrimitive& value);
  // MessageEnd: closes the stream.
  void WriteMessageEnd();

  // Room for that many bytes, so a record of known size is written without growing the buffer.
  void Reserve(std::size_t bytes) { bytes_.reserve(bytes); }
  // The bytes written so far.
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::vector<std::uint8_t> TakeBytes() { return std::move(bytes_); }

 private:
  void Byte(std::uint8_t value) { bytes_.push_back(value); }
  void Int32(std::int32_t value);
  void String(std::string_view value);
  void MemberType(const NrbfMemberType& type);

  std::vector<std::uint8_t> bytes_;
};

}  // namespace engine
