#include "toolkit/utils/vantor_utils.h"

// Parsing, pointer and camera conversions, colours, angles and directions.

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/core/transform.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/ray.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/random/random.h"

namespace Vantor::Utils {

namespace {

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
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  out = value;
  return true;
}

engine::Vector3 MousePoint() {
  engine::Vector2 m = engine::Input::mousePosition();
  return {m.x, m.y, 0};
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

// --- Pointer and camera conversions ---

Vantor_Utils::Vector3 Vantor_Utils::GetMouseWorldPosition() {
  Vector3 v = GetMouseWorldPositionWithZ(MousePoint(), engine::Camera::main());
  v.z = 0;
  return v;
}

Vantor_Utils::Vector3 Vantor_Utils::GetMouseWorldPositionWithZ() {
  return GetMouseWorldPositionWithZ(MousePoint(), engine::Camera::main());
}

Vantor_Utils::Vector3 Vantor_Utils::GetMouseWorldPositionWithZ(const engine::Camera* worldCamera) {
  return GetMouseWorldPositionWithZ(MousePoint(), worldCamera);
}

Vantor_Utils::Vector3 Vantor_Utils::GetMouseWorldPositionWithZ(Vector3 screenPosition,
                                                               const engine::Camera* worldCamera) {
  if (!worldCamera) return Vector3zero;
  return worldCamera->ScreenToWorldPoint(screenPosition);
}

Vantor_Utils::Vector3 Vantor_Utils::GetWorldPositionFromUIZeroZ() { return GetMouseWorldPosition(); }
Vantor_Utils::Vector3 Vantor_Utils::GetWorldPositionFromUI() { return GetMouseWorldPositionWithZ(); }
Vantor_Utils::Vector3 Vantor_Utils::GetWorldPositionFromUI(const engine::Camera* worldCamera) {
  return GetMouseWorldPositionWithZ(worldCamera);
}
Vantor_Utils::Vector3 Vantor_Utils::GetWorldPositionFromUI(Vector3 screenPosition,
                                                           const engine::Camera* worldCamera) {
  return GetMouseWorldPositionWithZ(screenPosition, worldCamera);
}

Vantor_Utils::Vector3 Vantor_Utils::GetWorldPositionFromUI_Perspective() {
  return GetWorldPositionFromUI_Perspective(MousePoint(), engine::Camera::main());
}

Vantor_Utils::Vector3 Vantor_Utils::GetWorldPositionFromUI_Perspective(const engine::Camera* worldCamera) {
  return GetWorldPositionFromUI_Perspective(MousePoint(), worldCamera);
}

Vantor_Utils::Vector3 Vantor_Utils::GetWorldPositionFromUI_Perspective(Vector3 screenPosition,
                                                                       const engine::Camera* worldCamera) {
  if (!worldCamera) return Vector3zero;
  engine::Ray ray = worldCamera->ScreenPointToRay(screenPosition);
  // The plane z = 0; a ray along it never meets it, and stays at its origin.
  if (std::fabs(ray.direction.z) < 1e-6f) return ray.origin;
  return ray.GetPoint(-ray.origin.z / ray.direction.z);
}

Vantor_Utils::Vector2 Vantor_Utils::GetWorldUIPosition(Vector3 worldPosition, engine::Transform* parent,
                                                       const engine::Camera* uiCamera,
                                                       const engine::Camera* worldCamera) {
  if (!uiCamera || !worldCamera) return {};
  Vector3 screen = worldCamera->WorldToScreenPoint(worldPosition);
  Vector3 uiWorld = uiCamera->ScreenToWorldPoint(screen);
  Vector3 local = parent ? parent->InverseTransformPoint(uiWorld) : uiWorld;
  return {local.x, local.y};
}

// --- Colours ---

std::string Vantor_Utils::Dec_to_Hex(int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(value));
  return buf;
}

int Vantor_Utils::Hex_to_Dec(const std::string& hex) {
  std::string_view s = Trimmed(hex);
  unsigned value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 16);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return 0;
  return static_cast<int>(value);
}

std::string Vantor_Utils::Dec01_to_Hex(float value) {
  return Dec_to_Hex(engine::Mathf::RoundToInt(value * 255));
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
  const float alpha = color.size() > 7 ? part(6) : 1.0f;
  return {part(0), part(2), part(4), alpha};
}

// --- Angles and directions ---

Vantor_Utils::Vector3 Vantor_Utils::GetRandomDir() {
  const float x = engine::Random::Range(-1.0f, 1.0f);
  const float y = engine::Random::Range(-1.0f, 1.0f);
  return Vector3{x, y, 0}.normalized();
}

Vantor_Utils::Vector3 Vantor_Utils::GetVectorFromAngle(int angle) {
  const float a = static_cast<float>(angle) * (engine::Mathf::PI / 180.0f);
  return {std::cos(a), std::sin(a), 0};
}

float Vantor_Utils::GetAngleFromVectorFloat(Vector3 dir) {
  dir = dir.normalized();
  float n = std::atan2(dir.y, dir.x) * 57.29578f;
  if (n < 0) n += 360;
  return n;
}

int Vantor_Utils::GetAngleFromVector(Vector3 dir) {
  return engine::Mathf::RoundToInt(GetAngleFromVectorFloat(dir));
}

int Vantor_Utils::GetAngleFromVector180(Vector3 dir) {
  dir = dir.normalized();
  return engine::Mathf::RoundToInt(std::atan2(dir.y, dir.x) * 57.29578f);
}

Vantor_Utils::Vector3 Vantor_Utils::ApplyRotationToVector(Vector3 vec, Vector3 vecRotation) {
  return ApplyRotationToVector(vec, GetAngleFromVectorFloat(vecRotation));
}

Vantor_Utils::Vector3 Vantor_Utils::ApplyRotationToVector(Vector3 vec, float angle) {
  return engine::Quaternion::Euler(0, 0, angle) * vec;
}

}  // namespace Vantor::Utils
