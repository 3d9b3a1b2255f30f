/*
 * Failed input never throws here: the decimal parsers return the caller's default and the hex
 * parser returns 0. A colour on its way out runs from GetStringFromColor through Dec01_to_Hex to
 * Dec_to_Hex; on its way in, GetColorFromString cuts the text into pairs and sends each through
 * Hex_to_Dec01 to Hex_to_Dec. No state is kept between calls.
 */
#include "toolkit/utils/vantor_utils.h"

// Texts to numbers and colours and back. Kept apart from the rest so that the fuzz target links
// these alone.

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/math/mathf.h"

namespace Vantor::Utils {

namespace {

// The view points into text, so it must not outlive that string. One leading plus is dropped
// because std::from_chars rejects it; "+-5" keeps its plus and so still fails to parse.
std::string_view Trimmed(const std::string& text) {
  std::string_view s(text);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
  return s;
}

template <class T>
bool ParseWhole(const std::string& text, T& out) {
  std::string_view s = Trimmed(text);
  if (s.empty()) return false;
  T value{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Both checks are needed: "12px" reads as 12 without an error but stops before the end, while a
  // number too large for T sets ec. out stays untouched in either case.
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  out = value;
  return true;
}

}  // namespace

// --- Parsing ---

float Vantor_Utils::Parse_Float(const std::string& txt, float _default) {
  float v = _default;
  return ParseWhole(txt, v) ? v : _default;
}

int Vantor_Utils::Parse_Int(const std::string& txt, int _default) {
  int v = _default;
  return ParseWhole(txt, v) ? v : _default;
}

int Vantor_Utils::Parse_Int(const std::string& txt) { return Parse_Int(txt, -1); }

// --- Colours ---

std::string Vantor_Utils::Dec_to_Hex(int value) {
  char buf[16];
  // Two digits are the minimum, not the limit: 10 gives "0A", 256 gives "100".
  std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(value));
  return buf;
}

// Takes bare digits only: "0x1F" stops at the x and gives 0, which a caller cannot tell from a
// real "00".
int Vantor_Utils::Hex_to_Dec(const std::string& hex) {
  std::string_view s = Trimmed(hex);
  unsigned value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 16);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return 0;
  return static_cast<int>(value);
}

std::string Vantor_Utils::Dec01_to_Hex(float value) {
  // Out-of-range channels keep their (large) value; only what no integer can hold is refused.
  const float scaled = value * 255;
  if (!std::isfinite(scaled) || std::fabs(scaled) > 2e9f) return Dec_to_Hex(0);
  return Dec_to_Hex(engine::Mathf::RoundToInt(scaled));
}

float Vantor_Utils::Hex_to_Dec01(const std::string& hex) {
  return static_cast<float>(Hex_to_Dec(hex)) / 255.0f;
}

std::string Vantor_Utils::GetStringFromColor(Color color) {
  return GetStringFromColor(color.r, color.g, color.b);
}

std::string Vantor_Utils::GetStringFromColor(float r, float g, float b) {
  return Dec01_to_Hex(r) + Dec01_to_Hex(g) + Dec01_to_Hex(b);
}

std::string Vantor_Utils::GetStringFromColorWithAlpha(Color color) {
  return GetStringFromColor(color.r, color.g, color.b, color.a);
}

std::string Vantor_Utils::GetStringFromColor(float r, float g, float b, float a) {
  return GetStringFromColor(r, g, b) + Dec01_to_Hex(a);
}

void Vantor_Utils::GetStringFromColor(Color color, std::string& red, std::string& green, std::string& blue,
                                      std::string& alpha) {
  red = Dec01_to_Hex(color.r);
  green = Dec01_to_Hex(color.g);
  blue = Dec01_to_Hex(color.b);
  alpha = Dec01_to_Hex(color.a);
}

Vantor_Utils::Color Vantor_Utils::GetColorFromString(const std::string& color) {
  auto part = [&](std::size_t at) { return at < color.size() ? Hex_to_Dec01(color.substr(at, 2)) : 0.0f; };
  // Alpha needs at least eight characters and is otherwise 1, while a missing colour pair is 0.
  // "FF8000" gives 1, 128/255, 0 and alpha 1.
  const float alpha = color.size() > 7 ? part(6) : 1.0f;
  return {part(0), part(2), part(4), alpha};
}

}  // namespace Vantor::Utils
