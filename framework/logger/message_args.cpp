/*
 * Turns a format text and its type-tagged arguments into the final string. GetMessage gathers the
 * arguments into one span, FormatMessage scans the text once from left to right, and each valid
 * placeholder lets its LogArg append itself to the output. Malformed placeholders are copied as
 * text and raise no error.
 */
#include "framework/logger/message_args.h"

#include <charconv>

namespace Quorvex::Logging {

namespace {

// std::to_chars ignores the locale and writes no terminator, so the end comes from result.ptr. The
// 64 characters exceed the longest output here: a 64-bit integer needs at most 20.
template <class T>
void AppendNumber(std::string& out, T value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

}  // namespace

void LogArg::AppendTo(std::string& out) const {
  switch (kind_) {
    case Kind::Null:
      break;
    case Kind::Text:
      out += text_;
      break;
    case Kind::Bool:
      out += b_ ? "true" : "false";
      break;
    case Kind::Char:
      out += c_;
      break;
    case Kind::Signed:
      AppendNumber(out, i_);
      break;
    case Kind::Unsigned:
      AppendNumber(out, u_);
      break;
    case Kind::Float:
      AppendNumber(out, f_);
      break;
    case Kind::Double:
      AppendNumber(out, d_);
      break;
    case Kind::Object:
      // The stored function knows the original type and casts the pointer back, so the object must
      // still be alive.
      obj_.append(obj_.ptr, out);
      break;
  }
}

std::string FormatMessage(std::string_view format, std::span<const LogArg> args) {
  std::string out;
  out.reserve(format.size() + 16 * args.size());
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '{') {
      if (i + 1 < format.size() && format[i + 1] == '{') {
        out += '{';
        ++i;
        continue;
      }
      std::size_t j = i + 1;
      std::size_t index = 0;
      bool digits = false;
      while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
        index = index * 10 + static_cast<std::size_t>(format[j] - '0');
        digits = true;
        ++j;
      }
      std::size_t close = format.find('}', j);
      // After the digits only '}', ':' or ',' may follow. "{1,8}" inserts argument 1 and skips the
      // ",8" unused, while "{1x}" stays as text.
      if (digits && close != std::string_view::npos && (close == j || format[j] == ':' || format[j] == ',') &&
          index < args.size()) {
        args[index].AppendTo(out);
        i = close;
        continue;
      }
      out += c;
    } else if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
      out += '}';
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

std::string MessageArgs::GetMessage() const {
  // Without arguments the text is not scanned, so "{{" stays doubled here but becomes "{" once
  // there is an argument.
  switch (argsCount) {
    case 0:
      return std::string(format);
    case 1: {
      const LogArg a[] = {arg1};
      return FormatMessage(format, a);
    }
    case 2: {
      const LogArg a[] = {arg1, arg2};
      return FormatMessage(format, a);
    }
    case 3: {
      const LogArg a[] = {arg1, arg2, arg3};
      return FormatMessage(format, a);
    }
    default:
      if (parameters.empty()) return std::string(format);
      return FormatMessage(format, parameters);
  }
}

}  // namespace Quorvex::Logging
