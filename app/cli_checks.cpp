/*
 * These functions build CLI11 validators, each of which examines the text and returns an empty
 * string to accept it or a short message to refuse it. The numeric ones insist that the whole text
 * is consumed, so trailing characters are refused.
 */
#include "app/cli_checks.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

namespace app {

namespace {

// The value as the message shows it: quoted and cut short, so a hostile value cannot make the
// message long.
std::string Shown(const std::string& value) {
  constexpr std::size_t kShown = 24;
  return "'" + (value.size() > kShown ? value.substr(0, kShown) + "..." : value) + "'";
}

std::string Number(double v) {
  char buffer[32];
  // to_chars writes no terminator, so the string is built from the end pointer.
  auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

}  // namespace

CLI::Validator FiniteNumber(double low, bool lowIncluded, double high) {
  const std::string range =
      "a number from " + Number(low) + (lowIncluded ? "" : " (not included)") + " to " + Number(high);
  return CLI::Validator(
      [=](std::string& value) -> std::string {
        double v = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        bool whole = ec == std::errc{} && end == value.data() + value.size();
        // from_chars accepts inf and nan, and nan passes the range comparisons because they are
        // false for it, so finiteness is tested separately. A value like 1e400 already fails as
        // out of range.
        if (!whole || !std::isfinite(v) || v > high || v < low || (!lowIncluded && v == low))
          return Shown(value) + " is not " + range;
        return {};
      },
      range);
}

CLI::Validator Seed() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        std::uint64_t v = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
        // 2^64 itself is all digits but overflows, which ec reports.
        if (!digits || ec != std::errc{} || end != value.data() + value.size())
          return Shown(value) + " is not a seed: a whole number from 0 to 18446744073709551615";
        return {};
      },
      "0 to 2^64-1");
}

CLI::Validator NotEmpty(const std::string& what) {
  return CLI::Validator(
      [what](std::string& value) -> std::string {
        return value.empty() ? "an empty text names no " + what : "";
      },
      "not empty");
}

}  // namespace app
