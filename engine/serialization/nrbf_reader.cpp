/*
 * Parses an NRBF byte stream into an NrbfDocument, giving nullopt instead of a partial document
 * when the input is malformed or unsupported. Reader walks the bytes once with a single cursor:
 * Run takes the top-level records, ReadClass reads a class with its values, and ReadSlot reads the
 * record behind a value, going back into ReadClass for an inline object. Objects are stored in one
 * map by id, and values name other objects by that id. Helpers return false on failure and their
 * callers pass it up, so the first error ends the read.
 */
#include "engine/serialization/nrbf_reader.h"

#include <bit>
#include <limits>

namespace engine {
namespace {

// Inline objects nest through member values; a hostile stream must not exhaust the stack.
constexpr int kMaxDepth = 64;

// Accepts Boolean to String except 4, which lies inside that range. A type can be known and still
// not readable: Decimal passes here, but ReadPrimitive refuses its values.
bool IsKnownPrimitiveType(std::uint8_t type) {
  return type >= static_cast<std::uint8_t>(NrbfPrimitiveType::Boolean) &&
         type <= static_cast<std::uint8_t>(NrbfPrimitiveType::String) && type != 4;
}

// What a member slot may hold, by the member's declared binary type.
enum class Slot { String, Object, Class, Array };

// Primitive members do not get this far in ReadClass, which reads them directly, so the fallback
// to Slot::Object matters for members declared as Object.
Slot SlotFor(NrbfBinaryType type) {
  switch (type) {
    case NrbfBinaryType::String:
      return Slot::String;
    case NrbfBinaryType::SystemClass:
    case NrbfBinaryType::Class:
      return Slot::Class;
    case NrbfBinaryType::ObjectArray:
    case NrbfBinaryType::StringArray:
    case NrbfBinaryType::PrimitiveArray:
      return Slot::Array;
    case NrbfBinaryType::Object:
    case NrbfBinaryType::Primitive:
      break;
  }
  return Slot::Object;
}

bool IsClassRecord(NrbfRecordType type) {
  return type == NrbfRecordType::ClassWithId || type == NrbfRecordType::SystemClassWithMembers ||
         type == NrbfRecordType::ClassWithMembers || type == NrbfRecordType::SystemClassWithMembersAndTypes ||
         type == NrbfRecordType::ClassWithMembersAndTypes;
}

// Holds the cursor, the document being filled and the references still to be checked. An instance
// is good for one Run, which moves the document out.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::optional<NrbfDocument> Run() {
    if (!ReadHeader()) return std::nullopt;
    for (;;) {
      std::uint8_t raw = 0;
      if (!ReadByte(raw)) return std::nullopt;
      auto type = static_cast<NrbfRecordType>(raw);
      if (type == NrbfRecordType::MessageEnd) break;
      if (type == NrbfRecordType::BinaryLibrary) {
        if (!ReadLibrary()) return std::nullopt;
      } else if (type == NrbfRecordType::ObjectNull) {
        // A null root.
      } else if (type == NrbfRecordType::BinaryObjectString) {
        std::int32_t id = 0;
        if (!ReadObjectString(id)) return std::nullopt;
      } else if (IsClassRecord(type)) {
        std::int32_t id = 0;
        if (!ReadClass(type, 0, id)) return std::nullopt;
      } else {
        return std::nullopt;
      }
    }
    // MessageEnd must be the last byte; anything after it fails the whole read.
    if (pos_ != bytes_.size()) return std::nullopt;
    for (std::int32_t id : references_) {
      if (doc_.objects.find(id) == doc_.objects.end()) return std::nullopt;
    }
    // An empty map is accepted, as when the only top-level record is a null. Once there are
    // objects, one of them must be the root.
    if (!doc_.objects.empty() && doc_.Root() == nullptr) return std::nullopt;
    return std::move(doc_);
  }

 private:
  // Reads check this before they advance, which keeps pos_ at or below the size; past it, the
  // unsigned subtraction would wrap to a huge count.
  std::size_t Remaining() const { return bytes_.size() - pos_; }

  bool ReadByte(std::uint8_t& out) {
    if (Remaining() < 1) return false;
    out = bytes_[pos_++];
    return true;
  }

  template <typename T>
  bool ReadLittleEndian(T& out) {
    if (Remaining() < sizeof(T)) return false;
    // The value is assembled unsigned and cast at the end: bytes FE FF read as int16 give 0xFFFE,
    // which becomes -2. The cursor moves only once all sizeof(T) bytes are known to be there.
    std::make_unsigned_t<T> bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      bits = static_cast<decltype(bits)>(bits | static_cast<decltype(bits)>(bytes_[pos_ + i]) << (8 * i));
    }
    pos_ += sizeof(T);
    out = static_cast<T>(bits);
    return true;
  }

  bool ReadInt32(std::int32_t& out) { return ReadLittleEndian(out); }

  bool ReadString(std::string& out) {
    // 7-bit groups, at most five bytes, and the length must fit a non-negative int32.
    std::uint64_t length = 0;
    // The lowest group comes first: AC 02 gives 0x2C + (0x02 << 7) = 44 + 256 = 300. The fifth
    // group is shifted by 28 and can exceed 32 bits, hence the 64-bit length.
    for (int shift = 0;; shift += 7) {
      if (shift > 28) return false;
      std::uint8_t group = 0;
      if (!ReadByte(group)) return false;
      length |= static_cast<std::uint64_t>(group & 0x7Fu) << shift;
      if ((group & 0x80u) == 0) break;
    }
    if (length > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
    // Tested before the assign, so a false length neither reads past the input nor causes a large
    // allocation.
    if (length > Remaining()) return false;
    out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), static_cast<std::size_t>(length));
    pos_ += static_cast<std::size_t>(length);
    return true;
  }

  // Reads a bare value whose type the caller supplies, from the class metadata in ReadClass or
  // from the byte just read in ReadSlot. Numbers outside the listed cases end in default, so
  // ReadSlot can cast its byte without checking it.
  bool ReadPrimitive(NrbfPrimitiveType type, NrbfPrimitive& out) {
    switch (type) {
      case NrbfPrimitiveType::Boolean: {
        std::uint8_t v = 0;
        if (!ReadByte(v)) return false;
        out = v != 0;
        return true;
      }
      case NrbfPrimitiveType::Byte:
        return Read<std::uint8_t>(out);
      case NrbfPrimitiveType::SByte:
        return Read<std::int8_t>(out);
      case NrbfPrimitiveType::Int16:
        return Read<std::int16_t>(out);
      case NrbfPrimitiveType::UInt16:
        return Read<std::uint16_t>(out);
      case NrbfPrimitiveType::Int32:
        return Read<std::int32_t>(out);
      case NrbfPrimitiveType::UInt32:
        return Read<std::uint32_t>(out);
      case NrbfPrimitiveType::Int64:
        return Read<std::int64_t>(out);
      case NrbfPrimitiveType::UInt64:
        return Read<std::uint64_t>(out);
      case NrbfPrimitiveType::Single: {
        std::uint32_t bits = 0;
        if (!ReadLittleEndian(bits)) return false;
        // The bits are reinterpreted, not converted: 0x3F800000 becomes 1.0f, not 1065353216.
        out = std::bit_cast<float>(bits);
        return true;
      }
      case NrbfPrimitiveType::Double: {
        std::uint64_t bits = 0;
        if (!ReadLittleEndian(bits)) return false;
        out = std::bit_cast<double>(bits);
        return true;
      }
      default:
        // Char, Decimal, TimeSpan, DateTime, Null and String are not supported as values.
        return false;
    }
  }

  template <typename T>
  bool Read(NrbfPrimitive& out) {
    T v{};
    if (!ReadLittleEndian(v)) return false;
    out = v;
    return true;
  }

  bool ReadHeader() {
    std::uint8_t type = 0;
    std::int32_t major = 0;
    std::int32_t minor = 0;
    if (!ReadByte(type) || type != static_cast<std::uint8_t>(NrbfRecordType::SerializedStreamHeader))
      return false;
    // The calls follow the order of the fields in the stream, and || runs them left to right,
    // stopping at the first short read.
    if (!ReadInt32(doc_.rootId) || !ReadInt32(doc_.headerId) || !ReadInt32(major) || !ReadInt32(minor))
      return false;
    return major == 1 && minor == 0;
  }

  bool ReadLibrary() {
    std::int32_t id = 0;
    std::string name;
    if (!ReadInt32(id) || !ReadString(name)) return false;
    // A repeated library id inserts nothing, which fails the read.
    return doc_.libraries.emplace(id, std::move(name)).second;
  }

  // On a duplicate id the object already in the map is kept and the result is false. `stored` then
  // points at that older object, so a caller must check the result before using it.
  bool AddObject(std::int32_t id, NrbfObject object, NrbfObject*& stored) {
    auto [it, inserted] = doc_.objects.emplace(id, std::move(object));
    stored = &it->second;
    return inserted;
  }

  bool ReadObjectString(std::int32_t& id) {
    std::string value;
    if (!ReadInt32(id) || !ReadString(value)) return false;
    NrbfObject* stored = nullptr;
    return AddObject(id, std::move(value), stored);
  }

  // Has to consume exactly the extra bytes that the binary type calls for, which may be none; one
  // byte too many or too few would shift every later read.
  bool ReadMemberType(NrbfMemberType& type) {
    switch (type.binaryType) {
      case NrbfBinaryType::Primitive:
      case NrbfBinaryType::PrimitiveArray: {
        std::uint8_t raw = 0;
        if (!ReadByte(raw) || !IsKnownPrimitiveType(raw)) return false;
        type.primitiveType = static_cast<NrbfPrimitiveType>(raw);
        return true;
      }
      case NrbfBinaryType::SystemClass:
        return ReadString(type.className);
      case NrbfBinaryType::Class:
        return ReadString(type.className) && ReadInt32(type.libraryId);
      case NrbfBinaryType::String:
      case NrbfBinaryType::Object:
      case NrbfBinaryType::ObjectArray:
      case NrbfBinaryType::StringArray:
        return true;
    }
    return false;
  }

  // Reads a class record whose type byte was just read, its member values included.
  bool ReadClass(NrbfRecordType type, int depth, std::int32_t& id) {
    // A top-level class has depth 0 and each inline class adds one, so 64 levels below it pass and
    // the 65th fails. References add nothing, as they are not followed here.
    if (depth > kMaxDepth) return false;
    NrbfClassObject object;
    if (type == NrbfRecordType::ClassWithId) {
      std::int32_t metadataId = 0;
      if (!ReadInt32(id) || !ReadInt32(metadataId)) return false;
      // The lender must already be stored, which includes a class whose own values are still being
      // read. Its name, library and members are copied but not its values; an id that belongs to a
      // string fails.
      const NrbfObject* source = doc_.Find(metadataId);
      const auto* sourceClass = source == nullptr ? nullptr : std::get_if<NrbfClassObject>(source);
      if (sourceClass == nullptr) return false;
      object.name = sourceClass->name;
      object.libraryId = sourceClass->libraryId;
      object.members = sourceClass->members;
    } else {
      std::int32_t count = 0;
      if (!ReadInt32(id) || !ReadString(object.name) || !ReadInt32(count)) return false;
      // Every member takes at least one byte for its name: a larger count is a damaged stream.
      if (count < 0 || static_cast<std::size_t>(count) > Remaining()) return false;
      object.members.resize(static_cast<std::size_t>(count));
      for (auto& member : object.members) {
        if (!ReadString(member.name)) return false;
      }
      bool typed = type == NrbfRecordType::ClassWithMembersAndTypes ||
                   type == NrbfRecordType::SystemClassWithMembersAndTypes;
      if (typed) {
        // The type bytes of all members come before the extra data of any, so two loops are
        // needed. For a Primitive member followed by a String one, the stream has two type bytes
        // and then one primitive type byte.
        for (auto& member : object.members) {
          std::uint8_t raw = 0;
          if (!ReadByte(raw) || raw > static_cast<std::uint8_t>(NrbfBinaryType::PrimitiveArray)) return false;
          member.type.binaryType = static_cast<NrbfBinaryType>(raw);
        }
        for (auto& member : object.members) {
          if (!ReadMemberType(member.type)) return false;
        }
      }
      bool system = type == NrbfRecordType::SystemClassWithMembers ||
                    type == NrbfRecordType::SystemClassWithMembersAndTypes;
      if (!system) {
        std::int32_t libraryId = 0;
        // Unlike an object reference, a library id cannot point ahead: its record must have been
        // read by now.
        if (!ReadInt32(libraryId) || doc_.libraries.find(libraryId) == doc_.libraries.end()) return false;
        object.libraryId = libraryId;
      }
    }
    // Stored before its values so that ClassWithId records among them can reuse its metadata;
    // map nodes stay put while nested objects are added.
    NrbfObject* stored = nullptr;
    if (!AddObject(id, std::move(object), stored)) return false;
    auto& cls = std::get<NrbfClassObject>(*stored);
    cls.values.reserve(cls.members.size());
    // Appending in member order keeps values[i] paired with members[i].
    for (std::size_t i = 0; i < cls.members.size(); ++i) {
      NrbfValue value;
      const NrbfMemberType& memberType = cls.members[i].type;
      // A primitive member has no record type byte in front of it. ReadSlot would take the first
      // byte of the value for one.
      if (memberType.binaryType == NrbfBinaryType::Primitive) {
        NrbfPrimitive primitive;
        if (!ReadPrimitive(memberType.primitiveType, primitive)) return false;
        value = primitive;
      } else if (!ReadSlot(SlotFor(memberType.binaryType), depth, value)) {
        return false;
      }
      cls.values.push_back(value);
    }
    return true;
  }

  // Reads the record that stands for one member value, skipping library records before it.
  bool ReadSlot(Slot slot, int depth, NrbfValue& out) {
    for (;;) {
      std::uint8_t raw = 0;
      if (!ReadByte(raw)) return false;
      auto type = static_cast<NrbfRecordType>(raw);
      switch (type) {
        case NrbfRecordType::BinaryLibrary:
          if (!ReadLibrary()) return false;
          // Continues the for loop, not the switch, to read the record after the library.
          continue;
        // Null and references are accepted whatever the slot; for Slot::Array they are the only
        // values that are.
        case NrbfRecordType::ObjectNull:
          out = NrbfNull{};
          return true;
        case NrbfRecordType::MemberReference: {
          std::int32_t id = 0;
          if (!ReadInt32(id)) return false;
          // The target may come later in the stream, so the id is only noted here and looked up by
          // Run at the end.
          references_.push_back(id);
          out = NrbfObjectRef{id};
          return true;
        }
        case NrbfRecordType::BinaryObjectString: {
          if (slot != Slot::String && slot != Slot::Object) return false;
          std::int32_t id = 0;
          if (!ReadObjectString(id)) return false;
          out = NrbfObjectRef{id};
          return true;
        }
        case NrbfRecordType::MemberPrimitiveTyped: {
          if (slot != Slot::Object) return false;
          std::uint8_t primitiveType = 0;
          NrbfPrimitive primitive;
          if (!ReadByte(primitiveType) ||
              !ReadPrimitive(static_cast<NrbfPrimitiveType>(primitiveType), primitive)) {
            return false;
          }
          out = primitive;
          return true;
        }
        default:
          if (IsClassRecord(type) && (slot == Slot::Object || slot == Slot::Class)) {
            std::int32_t id = 0;
            // Depth grows only at this call, which closes the recursion between ReadSlot and
            // ReadClass, so the limit in ReadClass bounds both.
            if (!ReadClass(type, depth + 1, id)) return false;
            out = NrbfObjectRef{id};
            return true;
          }
          return false;
      }
    }
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  NrbfDocument doc_;
  // Ids from MemberReference records, repeats included. Inline objects are left out, since they
  // are in the map as soon as they are read.
  std::vector<std::int32_t> references_;
};

}  // namespace

// Strings are copied out of the input, so they do not depend on the caller's buffer after the
// return.
std::optional<NrbfDocument> ReadNrbf(std::span<const std::uint8_t> bytes) { return Reader(bytes).Run(); }

}  // namespace engine
