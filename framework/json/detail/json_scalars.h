/*
 * Converts scalars to their JSON text and back. AppendScalarText serves the writer and
 * ScalarFromText the reader; both choose a branch by type at compile time and pass floating-point
 * numbers and dates to the non-template functions declared at the top. Failure to parse is
 * reported by returning false, and the caller decides what the value becomes.
 */
#pragma once
// The text of JSON scalars: numbers, booleans, characters, enumerations, dates. Part of the JSON record mapping (json_mapping.h); not for use elsewhere.

#include <charconv>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "framework/json/detail/json_traits.h"
#include "framework/json/json_object_type.h"
#include "framework/json/json_text.h"

namespace Quorvex::Serialization::detail {

void AppendDouble(std::string& out, double value);
void AppendFloat(std::string& out, float value);
std::string FormatSortableDateTime(std::chrono::sys_seconds time);
bool ParseDateTime(std::string_view text, std::chrono::sys_seconds& out);
bool ParseBool(std::string_view text, bool& out);
bool ParseDouble(std::string_view text, double& out);
// The result points into the same characters as the argument and must not outlive them.
std::string_view Trim(std::string_view text);
// Decodes one UTF-8 character spanning the whole text; false otherwise.
bool SingleCharacter(std::string_view text, std::uint32_t& codePoint);

// The whole text, apart from surrounding white space, must be one decimal integer within the range
// of I, so "12a" and "1.5" fail. The sign is taken off by hand because from_chars accepts no plus;
// out changes only on success.
template <class I>
bool ParseInteger(std::string_view text, I& out) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // A digit must follow the sign, which turns down an empty text, "-" and "+-5".
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  if constexpr (std::is_signed_v<I>) {
    unsigned long long magnitude = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    using L = long long;
    if (negative) {
      // The negative side reaches one further than the positive: for an 8-bit type 128 is allowed
      // here, but 127 is the limit below.
      if (magnitude > static_cast<unsigned long long>(std::numeric_limits<I>::max()) + 1ull) return false;
      // Subtracting one before negating keeps the lowest 64-bit value from overflowing: 128
      // becomes -127 - 1 = -128. Zero is handled apart because 0 - 1 would wrap around.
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
    // An unsigned type accepts "-0" but no other negative number.
    if (value > std::numeric_limits<I>::max() || (negative && value != 0)) return false;
    out = static_cast<I>(value);
    return true;
  }
}

// Gives the first name listed for the value, or null when it has none, which makes
// AppendScalarText fall back to the number.
template <class E>
const char* EnumName(E value) {
  if constexpr (NamedEnum<E>) {
    for (auto& [v, name] : JsonEnumNames(value))
      if (v == value) return name;
  }
  return nullptr;
}

// Asked with E{}, so the answer holds for the whole enumeration and not for single values.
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
    // Going through unsigned char keeps codes above 127 positive: byte 0xE9 is written as 233, not
    // -23.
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
    // The longest 64-bit integers take 20 characters, so to_chars cannot run out of room.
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
    // Floor goes to the earlier second before 1970 too, where a plain cast would round towards
    // zero: half a second before the epoch becomes 23:59:59.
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
    // With kind Number, the text 7 gives code 7; with kind String it gives the character '7', code
    // 55. A String 65 is not a single character and gives code 65. Codes above kMax fail.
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
    // Strings are taken as they are, surrounding spaces included.
    out.assign(text);
    return true;
  } else if constexpr (std::is_enum_v<T>) {
    // Numbers are tried first and accepted even if no name belongs to them, so both forms the
    // writer can produce are read back.
    std::int64_t number = 0;
    if (ParseInteger(text, number)) {
      out = static_cast<T>(number);
      return true;
    }
    if constexpr (NamedEnum<T>) {
      // Names must match exactly, including case.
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

}  // namespace Quorvex::Serialization::detail
