#pragma once
// The mapping between records and JSON: writing values as compact JSON text and reading them back
// from a PropertyTree. Supported member types: bool, char, char16_t, the integer and floating
// types, std::string, enumerations, system_clock time points, std::optional, std::shared_ptr,
// std::unique_ptr, sequences (vector, list, deque, array), maps with scalar keys, PropertyTree,
// ICustomJsonSerialization and records (json_record.h). Other types do not compile.
//
// Sections: traits · scalar text · writing · reading.

#include <array>
#include <charconv>
#include <chrono>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "framework/core/property_tree.h"
#include "framework/core/type_registry.h"
#include "framework/json/json_record.h"
#include "framework/json/json_text.h"
#include "framework/logger/log.h"

namespace Quorvex::Serialization {

// ---- traits ----------------------------------------------------------------------------------

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {
  using Inner = U;
};
template <class T>
struct IsSmartPtr : std::false_type {};
template <class U>
struct IsSmartPtr<std::shared_ptr<U>> : std::true_type {
  using Inner = U;
  static constexpr bool shared = true;
};
template <class U, class D>
struct IsSmartPtr<std::unique_ptr<U, D>> : std::true_type {
  using Inner = U;
  static constexpr bool shared = false;
};
template <class T>
struct IsSequence : std::false_type {};
template <class U, class A>
struct IsSequence<std::vector<U, A>> : std::true_type {
  using Elem = U;
};
template <class U, class A>
struct IsSequence<std::list<U, A>> : std::true_type {
  using Elem = U;
};
template <class U, class A>
struct IsSequence<std::deque<U, A>> : std::true_type {
  using Elem = U;
};
template <class T>
struct IsStdArray : std::false_type {};
template <class U, std::size_t N>
struct IsStdArray<std::array<U, N>> : std::true_type {
  using Elem = U;
};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {
  using Key = K;
  using Value = V;
};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {
  using Key = K;
  using Value = V;
};
template <class T>
struct IsTimePoint : std::false_type {};
template <class D>
struct IsTimePoint<std::chrono::time_point<std::chrono::system_clock, D>> : std::true_type {};

template <class T>
concept CharType = std::is_same_v<T, char> || std::is_same_v<T, char16_t>;
template <class T>
concept NumberType = std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !CharType<T>;
template <class T>
concept StringType = std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>;
template <class T>
concept ScalarType = std::is_same_v<T, bool> || CharType<T> || NumberType<T> || StringType<T> ||
    std::is_enum_v<T> || IsTimePoint<T>::value;
template <class T>
concept CustomType = std::is_base_of_v<ICustomJsonSerialization, T>;
template <class T>
concept TreeType = std::is_base_of_v<PropertyTree, T>;
template <class T>
concept DirectRecord = JsonRecordType<T> && requires {
  T::kJsonSerializeDirectly;
};

template <class T>
constexpr bool RecordEncodesType() {
  if constexpr (requires { T::kJsonEncodeInstanceType; })
    return T::kJsonEncodeInstanceType;
  else
    return false;
}

// ---- scalar text -----------------------------------------------------------------------------

void AppendDouble(std::string& out, double value);
void AppendFloat(std::string& out, float value);
std::string FormatSortableDateTime(std::chrono::sys_seconds time);
bool ParseDateTime(std::string_view text, std::chrono::sys_seconds& out);
bool ParseBool(std::string_view text, bool& out);
bool ParseDouble(std::string_view text, double& out);
std::string_view Trim(std::string_view text);
// Decodes one UTF-8 character spanning the whole text; false otherwise.
bool SingleCharacter(std::string_view text, std::uint32_t& codePoint);

template <class I>
bool ParseInteger(std::string_view text, I& out) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  if constexpr (std::is_signed_v<I>) {
    unsigned long long magnitude = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    using L = long long;
    if (negative) {
      if (magnitude > static_cast<unsigned long long>(std::numeric_limits<I>::max()) + 1ull) return false;
      out = static_cast<I>(magnitude == 0 ? L(0) : -static_cast<L>(magnitude - 1) - 1);
    } else {
      if (magnitude > static_cast<unsigned long long>(std::numeric_limits<I>::max())) return false;
      out = static_cast<I>(magnitude);
    }
    return true;
  } else {
    unsigned long long value = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    if (value > std::numeric_limits<I>::max() || (negative && value != 0)) return false;
    out = static_cast<I>(value);
    return true;
  }
}

template <class E>
const char* EnumName(E value) {
  if constexpr (NamedEnum<E>) {
    for (auto& [v, name] : JsonEnumNames(value))
      if (v == value) return name;
  }
  return nullptr;
}

template <class E>
constexpr bool EnumAsString() {
  if constexpr (requires(E e) { JsonEnumAsString(e); })
    return JsonEnumAsString(E{});
  else
    return false;
}

// The text form of a scalar, as written in JSON (without quotes).
template <class T>
void AppendScalarText(std::string& out, const T& v, bool enumByName) {
  if constexpr (std::is_same_v<T, bool>) {
    out += v ? "true" : "false";
  } else if constexpr (std::is_same_v<T, char>) {
    char buf[8];
    auto r = std::to_chars(buf, buf + 8, static_cast<unsigned>(static_cast<unsigned char>(v)));
    out.append(buf, r.ptr);
  } else if constexpr (std::is_same_v<T, char16_t>) {
    char buf[8];
    auto r = std::to_chars(buf, buf + 8, static_cast<unsigned>(v));
    out.append(buf, r.ptr);
  } else if constexpr (std::is_same_v<T, float>) {
    AppendFloat(out, v);
  } else if constexpr (std::is_floating_point_v<T>) {
    AppendDouble(out, static_cast<double>(v));
  } else if constexpr (std::is_integral_v<T>) {
    char buf[24];
    auto r = std::to_chars(buf, buf + 24, v);
    out.append(buf, r.ptr);
  } else if constexpr (std::is_enum_v<T>) {
    const char* name = enumByName ? EnumName(v) : nullptr;
    if (name) {
      AppendEscaped(out, name);
    } else {
      char buf[24];
      auto r = std::to_chars(buf, buf + 24, static_cast<std::int32_t>(v));
      out.append(buf, r.ptr);
    }
  } else if constexpr (IsTimePoint<T>::value) {
    out += FormatSortableDateTime(std::chrono::floor<std::chrono::seconds>(v));
  } else {
    AppendEscaped(out, v);
  }
}

// Converts text to a scalar; false when the text does not fit the type.
template <class T>
bool ScalarFromText(std::string_view text, T& out, JsonObjectType type) {
  if constexpr (std::is_same_v<T, bool>) {
    return ParseBool(text, out);
  } else if constexpr (CharType<T>) {
    constexpr unsigned kMax = std::is_same_v<T, char> ? 0xFFu : 0xFFFFu;
    std::uint32_t cp = 0;
    // A JSON number is a character code; a string is the character itself, else its code.
    if (type != JsonObjectType::Number && SingleCharacter(text, cp) && cp <= kMax) {
      out = static_cast<T>(cp);
      return true;
    }
    unsigned code = 0;
    if (!ParseInteger(text, code) || code > kMax) return false;
    out = static_cast<T>(code);
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    double d = 0;
    if (!ParseDouble(text, d)) return false;
    out = static_cast<T>(d);
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    return ParseInteger(text, out);
  } else if constexpr (std::is_same_v<T, std::string>) {
    out.assign(text);
    return true;
  } else if constexpr (std::is_enum_v<T>) {
    std::int64_t number = 0;
    if (ParseInteger(text, number)) {
      out = static_cast<T>(number);
      return true;
    }
    if constexpr (NamedEnum<T>) {
      for (auto& [v, name] : JsonEnumNames(T{}))
        if (text == name) {
          out = v;
          return true;
        }
    }
    return false;
  } else if constexpr (IsTimePoint<T>::value) {
    std::chrono::sys_seconds s;
    if (!ParseDateTime(text, s)) return false;
    out = std::chrono::time_point_cast<typename T::duration>(s);
    return true;
  } else {
    return false;
  }
}

// ---- writing ---------------------------------------------------------------------------------

template <class T>
void Write(std::string& out, const T& v, const MemberMarks* marks, bool tag);

template <class T>
void WriteRecord(std::string& out, const T& v, bool tag, const std::type_info& dynamicType) {
  out += '{';
  bool first = true;
  if (tag || RecordEncodesType<T>()) {
    out += "\"core_InstanceType\":\"";
    AppendEscaped(out, TypeRegistry::NameOf(dynamicType));
    out += '"';
    first = false;
  }
  ForEachMember<T>([&](const auto& m) {
    if (!first) out += ',';
    first = false;
    std::string_view key = m.marks.alias ? m.marks.alias : m.name;
    // A key that already holds quotes is written as it stands.
    if (key.find('"') != std::string_view::npos) {
      out += key;
    } else {
      out += '"';
      out += key;
      out += '"';
    }
    out += ':';
    Write(out, v.*(m.pointer), &m.marks, m.marks.encodeInstanceType || m.marks.genericObject);
  });
  out += '}';
}

// Writes the object a pointer refers to, as its dynamic type when that type is registered.
template <class U>
void WritePointee(std::string& out, const U& v, const MemberMarks* marks, bool tag) {
  if constexpr (std::is_polymorphic_v<U> && JsonRecordType<U>) {
    if (typeid(v) != typeid(U)) {
      if (auto* entry = TypeRegistry::Find(typeid(v)); entry && entry->writeJson) {
        entry->writeJson(out, dynamic_cast<const void*>(&v), tag);
        return;
      }
      WriteRecord(out, v, tag, typeid(v));
      return;
    }
  }
  Write(out, v, marks, tag);
}

template <class K>
void AppendDictionaryKey(std::string& out, const K& key) {
  static_assert(ScalarType<K> && !IsTimePoint<K>::value,
                "Dictionary keys must be strings, enumerations or primitives");
  out += '"';
  if constexpr (StringType<K>)
    AppendEscaped(out, key);
  else
    AppendScalarText(out, key, true);
  out += "\":";
}

template <class T>
void Write(std::string& out, const T& v, const MemberMarks* marks, bool tag) {
  const bool asString = marks && marks->asString;
  if constexpr (IsOptional<T>::value) {
    if (!v)
      out += "null";
    else
      Write(out, *v, marks, tag);
  } else if constexpr (IsSmartPtr<T>::value) {
    using U = typename IsSmartPtr<T>::Inner;
    if (!v)
      out += "null";
    else
      WritePointee(out, *v, marks, tag || std::is_abstract_v<U>);
  } else if constexpr (std::is_pointer_v<T> &&
                       !std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>) {
    if (!v)
      out += "null";
    else
      WritePointee(out, *v, marks, tag || std::is_abstract_v<std::remove_pointer_t<T>>);
  } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
    if (!v) {
      out += "null";
    } else {
      out += '"';
      AppendEscaped(out, v);
      out += '"';
    }
  } else if constexpr (StringType<T>) {
    out += '"';
    AppendEscaped(out, v);
    out += '"';
  } else if constexpr (std::is_enum_v<T>) {
    bool byName = asString || EnumAsString<T>();
    if (byName && EnumName(v)) {
      out += '"';
      AppendScalarText(out, v, true);
      out += '"';
    } else {
      AppendScalarText(out, v, false);
    }
  } else if constexpr (std::is_same_v<T, bool> || CharType<T> || NumberType<T>) {
    if (asString) out += '"';
    AppendScalarText(out, v, false);
    if (asString) out += '"';
  } else if constexpr (IsTimePoint<T>::value) {
    out += '"';
    AppendScalarText(out, v, false);
    out += '"';
  } else if constexpr (TreeType<T>) {
    AppendTree(out, v);
  } else if constexpr (CustomType<T>) {
    auto tree = v.Serialize();
    if (tree)
      AppendTree(out, *tree);
    else
      out += "null";
  } else if constexpr (IsMap<T>::value) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : v) {
      if (!first) out += ',';
      first = false;
      AppendDictionaryKey(out, key);
      Write(out, value, nullptr, false);
    }
    out += '}';
  } else if constexpr (DirectRecord<T>) {
    WriteRecord(out, v, tag, typeid(T));
  } else if constexpr (IsSequence<T>::value || IsStdArray<T>::value) {
    out += '[';
    bool first = true;
    for (const auto& element : v) {
      if (!first) out += ',';
      first = false;
      Write(out, element, nullptr, false);
    }
    out += ']';
  } else if constexpr (JsonRecordType<T>) {
    WriteRecord(out, v, tag, typeid(T));
  } else {
    static_assert(sizeof(T) == 0, "This type cannot be written as JSON: declare it as a record");
  }
}

// ---- reading ---------------------------------------------------------------------------------

template <class T>
void Read(T& out, const PropertyTree& tree);

template <class T>
bool FromText(T& out, std::string_view text, JsonObjectType type) {
  if constexpr (IsOptional<T>::value) {
    typename IsOptional<T>::Inner inner{};
    if (!FromText(inner, text, type)) return false;
    out = std::move(inner);
    return true;
  } else if constexpr (IsSmartPtr<T>::value) {
    using U = typename IsSmartPtr<T>::Inner;
    if constexpr (ScalarType<U>) {
      U inner{};
      if (!FromText(inner, text, type)) return false;
      out.reset(new U(std::move(inner)));
      return true;
    } else {
      return false;
    }
  } else if constexpr (ScalarType<T> && !std::is_same_v<T, std::string_view>) {
    return ScalarFromText(text, out, type);
  } else {
    return false;
  }
}

// Sets a member from a property's text: "null" gives the empty value; text that does not convert
// logs an error and also gives the empty value.
template <class T>
void SetFromText(T& member, std::string_view name, const PropertyValue& property) {
  const std::string& text = property.Value();
  if (text == "null") {
    member = T{};
    return;
  }
  if (!FromText(member, text, property.ObjectType())) {
    Log::ErrorFormat("Can't parse and match type for field: {0} with value '{1}'", name, text);
    member = T{};
  }
}

template <class T>
void ReadRecord(T& out, const PropertyTree& tree) {
  for (const auto& [key, property] : tree.Properties()) {
    FindMember<T>(key, [&](const auto& m) { SetFromText(out.*(m.pointer), m.name, *property); });
  }
  for (const auto& [key, subtree] : tree.Trees()) {
    FindMember<T>(key, [&](const auto& m) { Read(out.*(m.pointer), *subtree); });
  }
  if constexpr (requires { out.OnAfterDeserialize(); }) out.OnAfterDeserialize();
}

// Reads the object a pointer refers to, honouring the tree's type tag.
template <class U, class P>
void ReadPointee(P& out, const PropertyTree& tree) {
  if constexpr (!ScalarType<U> && !TreeType<U>) {
    auto tagProperty = tree.GetPropertyShared(EncodedTypeKey);
    if (tagProperty && !tagProperty->Value().empty()) {
      const TypeEntry* entry = TypeRegistry::FindByName(tagProperty->Value());
      if (entry && entry->create && entry->readJson) {
        void* object = entry->create();
        void* base = entry->UpcastTo(typeid(U), object);
        if (base) {
          entry->readJson(object, tree);
          out.reset(static_cast<U*>(base));
          return;
        }
        entry->destroy(object);
      }
    }
  }
  if constexpr (std::is_abstract_v<U>) {
    out.reset();
  } else {
    auto object = std::make_unique<U>();
    Read(*object, tree);
    out.reset(object.release());
  }
}

template <class T>
void Read(T& out, const PropertyTree& tree) {
  if constexpr (IsOptional<T>::value) {
    typename IsOptional<T>::Inner inner{};
    Read(inner, tree);
    out = std::move(inner);
  } else if constexpr (IsSmartPtr<T>::value) {
    ReadPointee<typename IsSmartPtr<T>::Inner>(out, tree);
  } else if constexpr (TreeType<T>) {
    out.Update(tree);
    out.SetHasSequentialLayout(tree.HasSequentialLayout());
  } else if constexpr (CustomType<T>) {
    out = T{};
    out.Deserialize(tree);
  } else if constexpr (IsMap<T>::value) {
    using K = typename IsMap<T>::Key;
    using V = typename IsMap<T>::Value;
    out.clear();
    for (const auto& [key, property] : tree.Properties()) {
      K k{};
      SetFromText(k, "key", PropertyValue(key));
      V value{};
      SetFromText(value, "value", *property);
      out.insert_or_assign(std::move(k), std::move(value));
    }
    for (const auto& [key, subtree] : tree.Trees()) {
      K k{};
      SetFromText(k, "key", PropertyValue(key));
      V value{};
      Read(value, *subtree);
      out.insert_or_assign(std::move(k), std::move(value));
    }
  } else if constexpr (DirectRecord<T>) {
    out = T{};
    ReadRecord(out, tree);
  } else if constexpr (IsSequence<T>::value) {
    using E = typename IsSequence<T>::Elem;
    out.clear();
    std::size_t count = 0;
    for (const auto& [key, property] : tree.Properties()) {
      E element{};
      SetFromText(element, "array[" + std::to_string(count) + "]", *property);
      out.push_back(std::move(element));
      ++count;
    }
    for (const auto& [key, subtree] : tree.Trees()) {
      E element{};
      Read(element, *subtree);
      out.push_back(std::move(element));
      ++count;
    }
  } else if constexpr (IsStdArray<T>::value) {
    out = T{};
    for (std::size_t i = 0; i < out.size(); ++i) {
      std::string key = std::to_string(i);
      if (auto property = tree.GetPropertyShared(key))
        SetFromText(out[i], "", *property);
      else if (auto* subtree = tree.FindPropertyTree(key))
        Read(out[i], *subtree);
    }
  } else if constexpr (JsonRecordType<T>) {
    out = T{};
    ReadRecord(out, tree);
  } else {
    // A scalar member read from an object or array gets its empty value.
    out = T{};
  }
}

}  // namespace detail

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
