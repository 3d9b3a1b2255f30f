/*
 * Formats one crossing between engine and native code as a single line of JSON. AppendCallLogLine
 * writes the keys in a fixed order and hands the time, names and arguments to the helpers, with
 * AppendJsonValue choosing the form for each argument. The helpers append to the caller's string
 * and never clear it, so records can be gathered in one buffer. Line breaks inside text are
 * escaped, which keeps a record on its own line.
 */
#include "engine/native/detail/call_log_line.h"

#include <charconv>
#include <cmath>

#include "engine/native/native_instance.h"
#include "engine/native/native_proxy.h"

namespace engine::detail {

namespace {

const char* KindName(NativeCrossing kind) {
  switch (kind) {
    case NativeCrossing::Call:
      return "call";
    case NativeCrossing::Callback:
      return "callback";
    case NativeCrossing::Message:
      return "message";
  }
  // Gives a value outside the listed cases a usable text.
  return "call";
}

template <class T>
void AppendNumber(std::string& out, T value) {
  if constexpr (std::is_floating_point_v<T>) {
    // These values become JSON strings, so a reader must accept a string where it expects a
    // number.
    if (!std::isfinite(value)) {
      // JSON has no infinities or NaN; the text keeps what was sent readable.
      out += std::isnan(value) ? "\"NaN\"" : (value > 0 ? "\"Infinity\"" : "\"-Infinity\"");
      return;
    }
  }
  // to_chars ignores the locale and, without a precision, writes the shortest text that reads back
  // as the same value.
  char buffer[40];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// Seconds to the microsecond, without trailing zeros: 1.016667, 2, 0.5.
void AppendSeconds(std::string& out, double t) {
  // Negative and non-finite times are written as 0 so that the field stays a JSON number.
  if (!std::isfinite(t) || t < 0) t = 0;
  char buffer[40];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, t, std::chars_format::fixed, 6);
  // Six decimals guarantee a point that stops the zero trimming, so 10 cannot shrink to 1.
  // 2.000000 becomes "2." and then "2"; 0.500000 becomes 0.5.
  char* end = result.ptr;
  while (end > buffer && end[-1] == '0') --end;
  if (end > buffer && end[-1] == '.') --end;
  out.append(buffer, end);
}

// Length of the valid UTF-8 sequence at s[i], or 0.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  std::size_t n;
  std::uint32_t cp;
  // Starts at C2 because C0 and C1 could only begin overlong forms of ASCII.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; this test also keeps the loop inside the
  // view.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Rejects overlong forms, surrogates and code points above 10FFFF, which have the right byte
  // pattern but are not valid UTF-8.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  static const char* kHex = "0123456789abcdef";
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    std::size_t n = Utf8Length(text, i);
    if (n == 0) {
      // Writes U+FFFD for the bad byte and steps over that byte alone, so valid text right after
      // it is kept.
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  out += '"';
}

void AppendJsonValue(std::string& out, const NativeValue& value) {
  // The kind selects the accessor, whose result is then dereferenced without a further check.
  switch (value.kind()) {
    case NativeKind::Null:
      out += "null";
      return;
    case NativeKind::Boolean:
      out += *value.AsBool() ? "true" : "false";
      return;
    case NativeKind::Int:
      AppendNumber(out, *value.AsInt());
      return;
    case NativeKind::Long:
      AppendNumber(out, *value.AsLong());
      return;
    case NativeKind::Float:
      AppendNumber(out, *value.AsFloat());
      return;
    case NativeKind::Double:
      AppendNumber(out, *value.AsDouble());
      return;
    case NativeKind::String:
      AppendJsonString(out, *value.AsString());
      return;
    case NativeKind::Object:
      // Only the class name is logged, not the object's content; the prefix sets it apart from a
      // proxy.
      AppendJsonString(out, "object:" + (*value.AsObject())->className());
      return;
    case NativeKind::Proxy:
      AppendJsonString(out, "proxy:" + (*value.AsProxy())->interfaceName());
      return;
    case NativeKind::Bundle: {
      out += '{';
      bool first = true;
      for (const auto& [key, entry] : value.AsBundle()->entries()) {
        if (!first) out += ", ";
        first = false;
        AppendJsonString(out, key);
        out += ": ";
        std::visit(
            [&](const auto& v) {
              using T = std::decay_t<decltype(v)>;
              // bool needs its own branch because to_chars does not accept it; the types left over
              // go to AppendNumber.
              if constexpr (std::is_same_v<T, bool>)
                out += v ? "true" : "false";
              else if constexpr (std::is_same_v<T, std::string>)
                AppendJsonString(out, v);
              else
                AppendNumber(out, v);
            },
            entry);
      }
      out += '}';
      return;
    }
  }
}

void AppendCallLogLine(std::string& out, double t, NativeCrossing kind, std::string_view className,
                       std::string_view method, const NativeArgs& args) {
  out += "{\"t\": ";
  AppendSeconds(out, t);
  out += ", \"kind\": \"";
  out += KindName(kind);
  out += "\", \"class\": ";
  AppendJsonString(out, className);
  out += ", \"method\": ";
  AppendJsonString(out, method);
  out += ", \"args\": [";
  bool first = true;
  for (const NativeValue& v : args) {
    if (!first) out += ", ";
    first = false;
    AppendJsonValue(out, v);
  }
  // The newline closes the record, so the next call can append directly after it.
  out += "]}\n";
}

}  // namespace engine::detail
