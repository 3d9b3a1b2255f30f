/*
 * Implements a two-component float vector as a plain value, with operators that return copies
 * except for the compound assignments. Length-based helpers go through sqrMagnitude, and
 * ClampMagnitude relies on normalized for its direction.
 */
#pragma once

#include <cmath>

namespace engine {

// A point or direction on the screen or in interface space.
struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 right() { return {1, 0}; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  // Compares components exactly, without a tolerance.
  constexpr bool operator==(const Vector2&) const = default;

  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector2 normalized() const {
    // Lengths up to 1e-5 give zero instead of a division by almost nothing, so callers can get a
    // vector without unit length.
    float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
  }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }
  static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
    // Comparing squares avoids a root for short vectors. (3, 4) limited to 2.5 has 25 > 6.25 and
    // becomes (1.5, 2).
    float s = v.sqrMagnitude();
    if (s > maxLength * maxLength) return v.normalized() * maxLength;
    return v;
  }
};

inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

}  // namespace engine
