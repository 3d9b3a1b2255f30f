#pragma once
// Deferred message formatting: the format text and its arguments are kept by reference and
// formatted only once an output accepts the line.

#include <concepts>
#include <cstdint>
#include <exception>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace Quorvex::Logging {

// One argument of a formatted line, held without copying (valid for the duration of the call).
class LogArg {
 public:
  LogArg() = default;
  LogArg(const char* s) : kind_(s ? Kind::Text : Kind::Null) {
    text_ = s ? std::string_view(s) : std::string_view();
  }
  LogArg(std::string_view s) : kind_(Kind::Text) { text_ = s; }
  LogArg(const std::string& s) : kind_(Kind::Text) { text_ = s; }
  LogArg(bool b) : kind_(Kind::Bool) { b_ = b; }
  LogArg(char c) : kind_(Kind::Char) { c_ = c; }
  template <std::signed_integral T>
  LogArg(T v) : kind_(Kind::Signed) {
    i_ = v;
  }
  template <std::unsigned_integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) LogArg(T v) : kind_(Kind::Unsigned) { u_ = v; }
  LogArg(float v) : kind_(Kind::Float) { f_ = v; }
  LogArg(double v) : kind_(Kind::Double) { d_ = v; }
  LogArg(const std::exception& e) : kind_(Kind::Text) { text_ = e.what(); }
  template <class E>
  requires std::is_enum_v<E> LogArg(E v) : kind_(Kind::Signed) { i_ = static_cast<long long>(v); }
  // Any other type with a ToString() member or a stream operator.
  template <class T>
  requires(!std::is_arithmetic_v<T> && !std::is_enum_v<T> &&
           !std::is_convertible_v<const T&, std::string_view> && !std::is_base_of_v<std::exception, T> &&
           (
               requires(const T& t) { t.ToString(); } ||
               requires(std::ostream & os, const T& t) { os << t; })) LogArg(const T& v)
      : kind_(Kind::Object) {
    obj_.ptr = &v;
    obj_.append = [](const void* p, std::string& out) {
      const T& t = *static_cast<const T*>(p);
      if constexpr (requires { t.ToString(); }) {
        out += t.ToString();
      } else {
        std::ostringstream os;
        os << t;
        out += os.str();
      }
    };
  }

  // Appends the text form of the argument ("true"/"false" for bool, shortest round-trip numbers).
  void AppendTo(std::string& out) const;

 private:
  enum class Kind : std::uint8_t { Null, Text, Bool, Char, Signed, Unsigned, Float, Double, Object };
  Kind kind_ = Kind::Null;
  union {
    std::string_view text_{};
    bool b_;
    char c_;
    long long i_;
    unsigned long long u_;
    float f_;
    double d_;
    struct {
      const void* ptr;
      void (*append)(const void*, std::string&);
    } obj_;
  };
};

// A format text with "{0}", "{1}", ... placeholders and its arguments.
struct MessageArgs {
  static constexpr std::uint16_t kArrayArgs = 0x7fff;

  std::string_view format;
  LogArg arg1, arg2, arg3;
  // 0: no formatting; 1-3: the fixed arguments; kArrayArgs: `parameters`.
  std::uint16_t argsCount = 0;
  std::span<const LogArg> parameters;

  // The formatted text; with no arguments (or an empty array) the format text unchanged.
  std::string GetMessage() const;
};

// Replaces "{n}" (and "{n:...}", "{n,...}") with argument n and "{{" / "}}" with braces; a
// placeholder without a matching argument stays as written.
std::string FormatMessage(std::string_view format, std::span<const LogArg> args);

}  // namespace Quorvex::Logging
