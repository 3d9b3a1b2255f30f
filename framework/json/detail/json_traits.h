/*
 * Answers, at compile time, which kind of value a type is, so that reader and writer can choose a
 * branch with if constexpr. The templates for standard library types match those exact types
 * without const or reference, so a class derived from std::vector is no sequence. CustomType and
 * TreeType test for a base class and do accept derived types.
 */
#pragma once
// Type traits of the JSON record mapping: which kind of value a C++ type is. Part of the JSON record mapping (json_mapping.h); not for use elsewhere.

#include <array>
#include <chrono>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "framework/core/property_tree.h"
#include "framework/json/json_record.h"

namespace Quorvex::Serialization::detail {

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
// Matches with any deleter. The reader fills such a pointer with objects made by new, so D must be
// able to free those.
template <class U, class D>
struct IsSmartPtr<std::unique_ptr<U, D>> : std::true_type {
  using Inner = U;
  static constexpr bool shared = false;
};
// The three containers matched below share clear and push_back, which the reader relies on.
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
// Kept apart from sequences because the size is fixed: elements are assigned by index, not
// appended.
template <class T>
struct IsStdArray : std::false_type {};
template <class U, std::size_t N>
struct IsStdArray<std::array<U, N>> : std::true_type {
  using Elem = U;
};
// Both maps matched below offer insert_or_assign, which the reader needs.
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

// signed char and unsigned char count as numbers instead, so the text A can be read into a char
// but not into them.
template <class T>
concept CharType = std::is_same_v<T, char> || std::is_same_v<T, char16_t>;
// Bool and the character types are arithmetic in C++ too, and are excluded because their text is
// read by other rules.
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
// Only the presence of the constant counts; its value is not looked at.
template <class T>
concept DirectRecord = JsonRecordType<T> && requires {
  T::kJsonSerializeDirectly;
};

// Here the value of the constant decides, and a record without it counts as false.
template <class T>
constexpr bool RecordEncodesType() {
  if constexpr (requires { T::kJsonEncodeInstanceType; })
    return T::kJsonEncodeInstanceType;
  else
    return false;
}

}  // namespace Quorvex::Serialization::detail
