#pragma once

#include <cstdint>
#include <vector>

namespace engine::testing {

// Encoded pictures for tests: PNG and JPEG bytes of RGBA pixels (rows from the top).
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba);
std::vector<std::uint8_t> EncodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgba);
// A 3 x 2 PNG: top row red, green, white; bottom row black, white, half-transparent blue.
std::vector<std::uint8_t> TinyPng();
// An 8 x 8 grey JPEG.
std::vector<std::uint8_t> TinyJpeg();

}  // namespace engine::testing
