#pragma once
// Declaring records for the JSON mapping. A record lists its members once, in declaration order,
// with their marks; a derived record names its base, whose members follow its own:
//
//   struct Creative : Asset {
//       std::string url;
//       Kind kind = Kind::Image;
//       std::optional<std::string> note;
//       QUORVEX_JSON_DERIVED_RECORD(Creative, Asset,
//           Field("url", &Creative::url),
//           Field("kind", &Creative::kind).AsString(),
//           Field("note", &Creative::note).Alias("n"))
//   };
//
// Enumerations written by name list their names with QUORVEX_JSON_ENUM in their own namespace.

#include <array>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Quorvex {
class PropertyTree;
}

namespace Quorvex::Serialization {

// The marks a member can carry.
struct MemberMarks {
  const char* alias = nullptr;      // JSON name instead of the member name
  bool asString = false;            // write numbers, bools and enumerations as JSON strings
  bool dontSerialize = false;       // never written or read
  bool nonSerialized = false;       // the platform's "not serialised" mark...
  bool serializeToJson = false;     // ...unless this one overrides it
  bool encodeInstanceType = false;  // always write the type tag of the member's value
  bool genericObject = false;       // generic editor data (tagged like encodeInstanceType)
};

template <class C, class M>
struct Member {
  using Class = C;
  using Type = M;
  const char* name;
  M C::*pointer;
  MemberMarks marks{};

  constexpr Member Alias(const char* alias) const {
    auto m = *this;
    m.marks.alias = alias;
    return m;
  }
  constexpr Member AsString() const {
    auto m = *this;
    m.marks.asString = true;
    return m;
  }
  constexpr Member DontSerialize() const {
    auto m = *this;
    m.marks.dontSerialize = true;
    return m;
  }
  constexpr Member NonSerialized() const {
    auto m = *this;
    m.marks.nonSerialized = true;
    return m;
  }
  constexpr Member SerializeToJson() const {
    auto m = *this;
    m.marks.serializeToJson = true;
    return m;
  }
  constexpr Member EncodeInstanceType() const {
    auto m = *this;
    m.marks.encodeInstanceType = true;
    return m;
  }
  constexpr Member GenericObject() const {
    auto m = *this;
    m.marks.genericObject = true;
    return m;
  }
  // Whether the member takes part in writing and reading.
  constexpr bool Selected() const {
    return !marks.dontSerialize && !(marks.nonSerialized && !marks.serializeToJson);
  }
};

template <class C, class M>
constexpr Member<C, M> Field(const char* name, M C::*pointer) {
  return {name, pointer, {}};
}

// A record overrides both directions by implementing this.
class ICustomJsonSerialization {
 public:
  virtual ~ICustomJsonSerialization() = default;
  virtual std::unique_ptr<PropertyTree> Serialize() const = 0;
  virtual void Deserialize(const PropertyTree& propertyTree) = 0;
};

#define QUORVEX_JSON_RECORD(Type, ...)     \
  using JsonSelf = Type;                   \
  using JsonBase = void;                   \
  static constexpr auto JsonMembers() {    \
    using ::Quorvex::Serialization::Field; \
    return std::make_tuple(__VA_ARGS__);   \
  }

#define QUORVEX_JSON_DERIVED_RECORD(Type, Base, ...) \
  using JsonSelf = Type;                             \
  using JsonBase = Base;                             \
  static constexpr auto JsonMembers() {              \
    using ::Quorvex::Serialization::Field;           \
    return std::make_tuple(__VA_ARGS__);             \
  }

// A record type marked to always carry its type tag: add `QUORVEX_JSON_ENCODE_INSTANCE_TYPE;`.
#define QUORVEX_JSON_ENCODE_INSTANCE_TYPE static constexpr bool kJsonEncodeInstanceType = true
// A collection record written as its members rather than as an array.
#define QUORVEX_JSON_SERIALIZE_DIRECTLY static constexpr bool kJsonSerializeDirectly = true

// Names of an enumeration's members for writing by name and reading names back; `asString`
// makes every member of this type written by name.
#define QUORVEX_JSON_ENUM(Enum, asString, ...)                         \
  [[maybe_unused]] constexpr auto JsonEnumNames(Enum) {                \
    return std::to_array<std::pair<Enum, const char*>>({__VA_ARGS__}); \
  }                                                                    \
  [[maybe_unused]] constexpr bool JsonEnumAsString(Enum) { return asString; }

template <class T>
concept JsonRecordType = requires {
  typename T::JsonSelf;
}
&&std::is_same_v<typename T::JsonSelf, T>;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  JsonEnumNames(e);
};

// The reserved member names of type tags.
inline constexpr std::string_view EncodedTypeKey = "core_InstanceType";
inline constexpr std::string_view EncodedValueKey = "core_InstanceValue";

// Calls `f(member)` for every selected member of T: its own first, then its base's, and so on.
template <class T, class F>
constexpr void ForEachMember(F&& f) {
  std::apply([&](const auto&... m) { ((m.Selected() ? f(m) : void()), ...); }, T::JsonMembers());
  if constexpr (!std::is_void_v<typename T::JsonBase>) ForEachMember<typename T::JsonBase>(f);
}

// Calls `f(member)` for the first selected member named `key` (then by alias); true when found.
template <class T, class F>
bool FindMember(std::string_view key, F&& f) {
  bool found = false;
  ForEachMember<T>([&](const auto& m) {
    if (!found && key == m.name) {
      found = true;
      f(m);
    }
  });
  if (found) return true;
  ForEachMember<T>([&](const auto& m) {
    if (!found && m.marks.alias && key == m.marks.alias) {
      found = true;
      f(m);
    }
  });
  return found;
}

}  // namespace Quorvex::Serialization
