#pragma once

// The record vocabulary of the .NET Remoting Binary Format (MS-NRBF) and the in-memory form of
// a decoded stream. Only what the binary object serializer needs for plain objects is modelled:
// classes with members, strings, nulls, references and the fixed-size primitive types.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

enum class NrbfRecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

enum class NrbfBinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class NrbfPrimitiveType : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

// A primitive value of one of the fixed-size types this serializer supports; the alternative
// held names its type (see NrbfPrimitiveTypeOf).
using NrbfPrimitive = std::variant<bool, std::uint8_t, std::int8_t, std::int16_t, std::uint16_t, std::int32_t,
                                   std::uint32_t, std::int64_t, std::uint64_t, float, double>;

// The wire type of a primitive value.
NrbfPrimitiveType NrbfPrimitiveTypeOf(const NrbfPrimitive& value);

// The declared type of one class member (BinaryTypeEnum plus its additional information).
struct NrbfMemberType {
  NrbfBinaryType binaryType = NrbfBinaryType::Object;
  NrbfPrimitiveType primitiveType = NrbfPrimitiveType::Null;  // Primitive and PrimitiveArray only
  std::string className;                                      // SystemClass and Class only
  std::int32_t libraryId = 0;                                 // Class only

  static NrbfMemberType Primitive(NrbfPrimitiveType type) { return {NrbfBinaryType::Primitive, type, {}, 0}; }
  static NrbfMemberType String() { return {NrbfBinaryType::String, NrbfPrimitiveType::Null, {}, 0}; }
  static NrbfMemberType Object() { return {NrbfBinaryType::Object, NrbfPrimitiveType::Null, {}, 0}; }
  bool operator==(const NrbfMemberType&) const = default;
};

struct NrbfMemberInfo {
  std::string name;
  NrbfMemberType type;
  bool operator==(const NrbfMemberInfo&) const = default;
};

struct NrbfNull {
  bool operator==(const NrbfNull&) const = default;
};

// A member that names another object of the stream by its object id.
struct NrbfObjectRef {
  std::int32_t id = 0;
  bool operator==(const NrbfObjectRef&) const = default;
};

// A member's value: null, a primitive, or (for strings and objects) the id of the object, which
// the document holds whether the stream wrote it inline or referred to it.
using NrbfValue = std::variant<NrbfNull, NrbfPrimitive, NrbfObjectRef>;

struct NrbfClassObject {
  std::string name;                       // full class name, e.g. "CharacterData"
  std::optional<std::int32_t> libraryId;  // none for a system class
  std::vector<NrbfMemberInfo> members;    // member types are Object when the stream gave none
  std::vector<NrbfValue> values;          // one per member, same order
};

using NrbfObject = std::variant<std::string, NrbfClassObject>;

// A decoded stream: its libraries, every object by id, and which of them is the root.
struct NrbfDocument {
  std::int32_t rootId = 0;
  std::int32_t headerId = 0;
  std::map<std::int32_t, std::string> libraries;
  std::map<std::int32_t, NrbfObject> objects;

  // The root object, or null when the stream's root is a null.
  const NrbfObject* Root() const { return Find(rootId); }
  // The object with that id, or null.
  const NrbfObject* Find(std::int32_t id) const;
  // The string a member value stands for: null for a null member, a non-string or a missing id.
  const std::string* FindString(const NrbfValue& value) const;
};

}  // namespace engine
