#pragma once

namespace engine {

// A colour with straight (not premultiplied) alpha, each channel in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }

  constexpr bool operator==(const Color&) const = default;
};

}  // namespace engine
