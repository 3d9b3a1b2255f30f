/*
 * Does the scalar conversions that need no template: floating-point numbers and dates to text, and
 * text to booleans, doubles, single characters and dates. AppendDouble and AppendFloat share one
 * routine that splits the number into digits and exponent and lays them out again. The functions
 * keep no state between calls, and the parsers return false for text they do not accept.
 */
#include "framework/json/json.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace Quorvex::Serialization {

void Json::GetContainerFromJson(std::string_view) {
  Exceptions::Throw(NotSupportedException("Reading JSON into a container is not supported."));
}

namespace detail {

std::string_view Trim(std::string_view text) {
  // The cast is needed because isspace is undefined for negative values, which bytes above 0x7F
  // have where char is signed.
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

namespace {

// The invariant culture's default text of a floating-point number: the shortest digits that read
// back to the same value, written plainly unless the number is below 1E-05 or needs more places
// before the point than `precision` (17 for double, 9 for float) or than it has digits; then in
// exponent form: the digits with one before the point, a capital E, the exponent's sign and at
// least two of its digits ("1E+21", "1.5E-07").
template <class F>
void AppendFloating(std::string& out, F value, int precision) {
  // NaN and the infinities go first because their text has no exponent part to split below.
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-Infinity" : "Infinity";
    return;
  }
  if (value == 0) {
    // Comparing with zero cannot tell -0 from 0, so the sign bit is read.
    out += std::signbit(value) ? "-0" : "0";
    return;
  }
  // The shortest round-trip digits and the decimal exponent, from "-d.ddde+XX".
  char buf[64];
  // Without a precision, to_chars gives the fewest digits that read back to the same F, and the
  // buffer has ample room for them.
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t e = text.find('e');
  // For -1234.5 the text is -1.2345e+03, which gives the digits 12345, exponent 3 and scale 4, and
  // so -1234.5 again.
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  int exponent = 0;
  std::string_view exponentText = text.substr(e + 1);
  // from_chars accepts a minus sign but not a plus.
  if (!exponentText.empty() && exponentText.front() == '+') exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

  const int count = static_cast<int>(digits.size());
  const int scale = exponent + 1;  // places before the decimal point
  if (negative) out += '-';
  // 0.0001 has scale -3 and stays plain, while 0.00005 has scale -4 and becomes 5E-05. At the
  // upper end a double of 1E+17 has scale 18, above 17, and takes the exponent form.
  if (scale > std::max(count, precision) || scale < -3) {
    out += digits[0];
    if (count > 1) {
      out += '.';
      out.append(digits, 1, std::string::npos);
    }
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
  } else if (scale <= 0) {
    out += "0.";
    // 0.0012 has the digits 12 and scale -2, so two zeros go between the point and the digits.
    out.append(static_cast<std::size_t>(-scale), '0');
    out += digits;
  } else if (scale >= count) {
    out += digits;
    // Zeros fill the places the digits do not reach: 1200 has the digits 12 and scale 4, so two
    // are added.
    out.append(static_cast<std::size_t>(scale - count), '0');
  } else {
    // The point falls inside the digits: 12.5 has the digits 125 and scale 2.
    out.append(digits, 0, static_cast<std::size_t>(scale));
    out += '.';
    out.append(digits, static_cast<std::size_t>(scale), std::string::npos);
  }
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

void AppendDouble(std::string& out, double value) { AppendFloating(out, value, 17); }
void AppendFloat(std::string& out, float value) { AppendFloating(out, value, 9); }

// Case and surrounding white space do not matter, but "1" and "yes" are not accepted.
bool ParseBool(std::string_view text, bool& out) {
  text = Trim(text);
  if (EqualsIgnoreCase(text, "true")) {
    out = true;
    return true;
  }
  if (EqualsIgnoreCase(text, "false")) {
    out = false;
    return true;
  }
  return false;
}

bool ParseDouble(std::string_view text, double& out) {
  text = Trim(text);
  // These are the words AppendFloating writes, so such values survive being written and read back.
  if (text == "NaN") {
    out = std::nan("");
    return true;
  }
  if (text == "Infinity" || text == "+Infinity") {
    out = HUGE_VAL;
    return true;
  }
  if (text == "-Infinity") {
    out = -HUGE_VAL;
    return true;
  }
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty() || text[0] == '+') return false;
  // With trailing characters, as in "1.5x", out has already been set when false is returned, so
  // callers must not use it after a failure. A number too large for a double fails as well.
  auto r = std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::general);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool SingleCharacter(std::string_view text, std::uint32_t& cp) {
  if (text.empty()) return false;
  unsigned c = static_cast<unsigned char>(text[0]);
  // The first byte tells the length of the sequence; a continuation byte, 0x80 to 0xBF, cannot
  // start one and gives 0.
  std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (len == 0 || text.size() != len) return false;
  if (len == 1) {
    cp = c;
    return true;
  }
  // The mask keeps the payload bits of the first byte: five, four or three for lengths two, three
  // and four. The bytes C3 A9 give 3, then 3 * 64 + 0x29 = 0xE9.
  cp = c & (0x3F >> (len - 1));
  for (std::size_t k = 1; k < len; ++k) {
    unsigned n = static_cast<unsigned char>(text[k]);
    if ((n & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (n & 0x3F);
  }
  return true;
}

std::string FormatSortableDateTime(std::chrono::sys_seconds time) {
  using namespace std::chrono;
  // Floor picks the midnight at or before the time even before 1970, so the time of day is never
  // negative.
  auto day = floor<days>(time);
  year_month_day ymd{day};
  hh_mm_ss hms{time - day};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return buf;
}

bool ParseDateTime(std::string_view text, std::chrono::sys_seconds& out) {
  using namespace std::chrono;
  text = Trim(text);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // sscanf needs text ending in a zero byte, which a string_view does not promise.
  std::string buffer(text);
  int consumed = 0;
  bool ok = false;
  // yyyy-MM-dd[(T| )HH:mm[:ss[.fff]]][Z], or MM/dd/yyyy[ HH:mm[:ss]].
  if (std::sscanf(buffer.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &consumed) == 3) {
    ok = true;
    std::string_view rest = std::string_view(buffer).substr(static_cast<std::size_t>(consumed));
    if (!rest.empty()) {
      if (rest[0] != 'T' && rest[0] != ' ') return false;
      std::string tail(rest.substr(1));
      int n = 0;
      // The form with seconds is tried first; "07:30" fills only two fields and falls to the
      // second form with s at 0. In both, n is where the match ended, so what follows can be
      // checked.
      if (std::sscanf(tail.c_str(), "%2d:%2d:%2d%n", &h, &mi, &s, &n) == 3 ||
          (s = 0, std::sscanf(tail.c_str(), "%2d:%2d%n", &h, &mi, &n) == 2)) {
        std::string_view more = std::string_view(tail).substr(static_cast<std::size_t>(n));
        if (!more.empty() && more[0] == '.') {
          // Digits of a fraction are skipped, not rounded: 09.75 gives second 9.
          more.remove_prefix(1);
          while (!more.empty() && std::isdigit(static_cast<unsigned char>(more[0]))) more.remove_prefix(1);
        }
        // A time with Z and one without are both taken as UTC; an offset such as +02:00 is left
        // over and fails.
        if (more == "Z") more = {};
        if (!more.empty()) return false;
      } else {
        return false;
      }
    }
  } else if (std::sscanf(buffer.c_str(), "%2d/%2d/%4d%n", &mo, &d, &y, &consumed) == 3) {
    ok = true;
    // The month comes first here, so 03/04/2024 is 4 March. A time, if present, needs at least
    // hours and minutes.
    std::string tail = buffer.substr(static_cast<std::size_t>(consumed));
    if (!tail.empty() && std::sscanf(tail.c_str(), " %2d:%2d:%2d", &h, &mi, &s) < 2) return false;
  }
  if (!ok) return false;
  year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // sscanf checks no ranges and can read negative numbers, so all fields are tested before out is
  // written; 2023-02-29 fails at ok().
  if (!ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
  out = sys_days{ymd} + hours{h} + minutes{mi} + seconds{s};
  return true;
}

}  // namespace detail

}  // namespace Quorvex::Serialization
