/*
 * Implements a three-component float vector as a plain value, used by the quaternion code for axes
 * and directions. Lengths come from sqrMagnitude, and degenerate input is answered with a fixed
 * result instead of a division by zero. Angle reports degrees.
 */
#pragma once

#include <cmath>

namespace engine {

// A point or direction in world space; y is up.
struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  // Exact comparison per component; results of arithmetic may differ in the last bits.
  constexpr bool operator==(const Vector3&) const = default;

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Unit vector in the same direction; zero for (near) zero vectors.
  Vector3 normalized() const {
    // The short-vector result is exactly zero, and Quaternion::AngleAxis and LookRotation test for
    // that.
    float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
  }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Swapping the arguments flips the sign. Cross(up, forward) is right, the order LookRotation
  // depends on.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Interpolates with t clamped to [0, 1].
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }
  // t outside 0 to 1 extrapolates: 1.5 ends half the distance beyond b.
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  // Moves current towards target by at most maxDelta.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.magnitude();
    // The zero test matters for a negative maxDelta, where the first test fails and d / m would
    // divide by zero.
    if (m <= maxDelta || m == 0) return target;
    return current + d / m * maxDelta;
  }
  // Angle between two directions in degrees, 0 to 180.
  static float Angle(Vector3 a, Vector3 b) {
    float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    // A zero vector has no direction, so the angle is reported as 0.
    if (denom < 1e-15f) return 0;
    float c = Dot(a, b) / denom;
    // Rounding can push the cosine slightly past 1 or -1, where acos returns NaN.
    c = c < -1 ? -1 : (c > 1 ? 1 : c);
    return std::acos(c) * 57.29578f;
  }
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 normal) {
    // Dividing by the squared length lets normal have other lengths than 1: (1, 2, 3) against (0,
    // 2, 0) has the factor 4 / 4 and gives (1, 0, 3).
    float s = normal.sqrMagnitude();
    // A zero normal defines no plane, so v is returned as it is.
    if (s < 1e-15f) return v;
    return v - normal * (Dot(v, normal) / s);
  }
  static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    // Compares squares, so vectors within the limit are returned unchanged and without a root.
    float s = v.sqrMagnitude();
    if (s > maxLength * maxLength) return v.normalized() * maxLength;
    return v;
  }
};

inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

}  // namespace engine
