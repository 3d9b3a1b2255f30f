/*
 * Appends NRBF records to one growing byte buffer. Each record method puts out its type byte, then
 * its fields through shared helpers for bytes, 32-bit integers, strings and member types;
 * WritePrimitive alone adds no type byte. Calls aren't checked against each other, so the caller
 * must start with the header, write a class's values right after its record in member order, and
 * finish with the message end.
 */
#include "engine/serialization/nrbf_writer.h"

#include <bit>
#include <cassert>
#include <limits>

namespace engine {
namespace {

// Takes integer types other than bool, which std::make_unsigned doesn't accept. Going through the
// unsigned type makes the shift bring in zeros: int32 -2 is 0xFFFFFFFE and comes out as FE FF FF
// FF.
template <typename T>
void AppendLittleEndian(std::vector<std::uint8_t>& out, T value) {
  using Unsigned = std::make_unsigned_t<T>;
  auto bits = static_cast<Unsigned>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    out.push_back(static_cast<std::uint8_t>(bits & 0xFFu));
    bits = static_cast<Unsigned>(bits >> 8);
  }
}

}  // namespace

void NrbfWriter::Int32(std::int32_t value) { AppendLittleEndian(bytes_, value); }

void NrbfWriter::String(std::string_view value) {
  // LengthPrefixedString: the byte length in 7-bit groups, low group first, high bit = more.
  assert(value.size() <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()));
  auto length = static_cast<std::uint32_t>(value.size());
  // For 300 the low group is 0x2C with 2 left over, giving AC 02. Testing at the bottom of the
  // loop lets an empty string still write its one zero byte.
  do {
    std::uint8_t group = length & 0x7Fu;
    length >>= 7;
    Byte(length != 0 ? static_cast<std::uint8_t>(group | 0x80u) : group);
  } while (length != 0);
  bytes_.insert(bytes_.end(), value.begin(), value.end());
}

void NrbfWriter::WriteHeader(std::int32_t rootId, std::int32_t headerId) {
  Byte(static_cast<std::uint8_t>(NrbfRecordType::SerializedStreamHeader));
  Int32(rootId);
  Int32(headerId);
  Int32(1);  // major version
  Int32(0);  // minor version
}

void NrbfWriter::WriteLibrary(std::int32_t libraryId, std::string_view name) {
  Byte(static_cast<std::uint8_t>(NrbfRecordType::BinaryLibrary));
  Int32(libraryId);
  String(name);
}

void NrbfWriter::WriteClassWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                               std::span<const NrbfMemberInfo> members,
                                               std::int32_t libraryId) {
  Byte(static_cast<std::uint8_t>(NrbfRecordType::ClassWithMembersAndTypes));
  // ClassInfo
  Int32(objectId);
  String(className);
  Int32(static_cast<std::int32_t>(members.size()));
  for (const auto& member : members) String(member.name);
  // MemberTypeInfo: every binary type first, then the additional information of those that have it.
  for (const auto& member : members) Byte(static_cast<std::uint8_t>(member.type.binaryType));
  for (const auto& member : members) MemberType(member.type);
  Int32(libraryId);
}

// Runs in a pass of its own after all the binary types. The types in the last group have no
// additional information, and writing even one byte for them would shift what follows.
void NrbfWriter::MemberType(const NrbfMemberType& type) {
  switch (type.binaryType) {
    case NrbfBinaryType::Primitive:
    case NrbfBinaryType::PrimitiveArray:
      Byte(static_cast<std::uint8_t>(type.primitiveType));
      break;
    case NrbfBinaryType::SystemClass:
      String(type.className);
      break;
    case NrbfBinaryType::Class:
      String(type.className);
      Int32(type.libraryId);
      break;
    case NrbfBinaryType::String:
    case NrbfBinaryType::Object:
    case NrbfBinaryType::ObjectArray:
    case NrbfBinaryType::StringArray:
      break;
  }
}

void NrbfWriter::WriteObjectString(std::int32_t objectId, std::string_view value) {
  Byte(static_cast<std::uint8_t>(NrbfRecordType::BinaryObjectString));
  Int32(objectId);
  String(value);
}

void NrbfWriter::WriteNull() { Byte(static_cast<std::uint8_t>(NrbfRecordType::ObjectNull)); }

void NrbfWriter::WriteReference(std::int32_t idRef) {
  Byte(static_cast<std::uint8_t>(NrbfRecordType::MemberReference));
  Int32(idRef);
}

// The width comes from the alternative held, so that must be the member's declared type: a plain 3
// becomes an int32 and takes four bytes where an Int16 member has two.
void NrbfWriter::WritePrimitive(const NrbfPrimitive& value) {
  std::visit(
      [this](auto v) {
        using T = decltype(v);
        if constexpr (std::is_same_v<T, bool>) {
          Byte(v ? 1 : 0);
        } else if constexpr (std::is_same_v<T, float>) {
          // bit_cast keeps the float's bit pattern, whereas a conversion to an integer would turn
          // 0.5 into 0.
          AppendLittleEndian(bytes_, std::bit_cast<std::uint32_t>(v));
        } else if constexpr (std::is_same_v<T, double>) {
          AppendLittleEndian(bytes_, std::bit_cast<std::uint64_t>(v));
        } else {
          AppendLittleEndian(bytes_, v);
        }
      },
      value);
}

void NrbfWriter::WritePrimitiveTyped(const NrbfPrimitive& value) {
  Byte(static_cast<std::uint8_t>(NrbfRecordType::MemberPrimitiveTyped));
  Byte(static_cast<std::uint8_t>(NrbfPrimitiveTypeOf(value)));
  WritePrimitive(value);
}

void NrbfWriter::WriteMessageEnd() { Byte(static_cast<std::uint8_t>(NrbfRecordType::MessageEnd)); }

}  // namespace engine
