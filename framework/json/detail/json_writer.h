#pragma once
// Writing values as compact JSON text. Part of the JSON record mapping (json_mapping.h); not for use elsewhere.

#include <string>
#include <string_view>
#include <typeinfo>

#include "framework/core/type_registry.h"
#include "framework/json/detail/json_scalars.h"
#include "framework/json/detail/json_traits.h"
#include "framework/json/json_text.h"

namespace Quorvex::Serialization::detail {

// Writes `v`. `marks` are the marks of the member being written (also passed to the elements of
// a list member, and to what an optional or pointer member holds); null for a top-level value.
// `tag` asks for the type tag of a record.
template <class T>
void Write(std::string& out, const T& v, const MemberMarks* marks, bool tag);

// The marks of a value inside a member that passes none of its own marks on (a dictionary's
// values): not a top-level value, so a pointer to an abstract type there is still tagged.
inline constexpr MemberMarks kInsideAMember{};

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
      // A member (or element of one) declared as an abstract type needs the tag to be read back; a
      // top-level value gets one only through the type mark.
      WritePointee(out, *v, marks, tag || (marks && std::is_abstract_v<U>));
  } else if constexpr (std::is_pointer_v<T> &&
                       !std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>) {
    if (!v)
      out += "null";
    else
      WritePointee(out, *v, marks, tag || (marks && std::is_abstract_v<std::remove_pointer_t<T>>));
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
    // Marked as a string: the member's name, or its number when it has none, between quotes.
    const bool byName = asString || EnumAsString<T>();
    if (byName) out += '"';
    AppendScalarText(out, v, byName);
    if (byName) out += '"';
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
      Write(out, value, marks ? &kInsideAMember : nullptr, false);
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
      // The elements carry the list member's marks (as-string, type tags).
      Write(out, element, marks, tag);
    }
    out += ']';
  } else if constexpr (JsonRecordType<T>) {
    WriteRecord(out, v, tag, typeid(T));
  } else {
    static_assert(sizeof(T) == 0, "This type cannot be written as JSON: declare it as a record");
  }
}

}  // namespace Quorvex::Serialization::detail
