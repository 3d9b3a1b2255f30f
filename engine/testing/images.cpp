/*
 * Encodes RGBA pixels to PNG or JPEG in memory, with stb_image_write passing its output to a
 * callback that appends to the returned vector.
 */
#include "engine/testing/images.h"

#include <stb_image_write.h>

namespace engine::testing {

namespace {
// May be called several times per picture, so it appends; context is the address of the caller's
// vector.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  auto* bytes = static_cast<std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint8_t> out;
  // The last argument is the row stride: rows are packed, 12 bytes for a width of 3. The input
  // must hold width * height * 4 bytes.
  stbi_write_png_to_func(&Append, &out, width, height, 4, rgba.data(), width * 4);
  return out;
}

std::vector<std::uint8_t> EncodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint8_t> out;
  // JPEG has no alpha, so the fourth channel is ignored.
  stbi_write_jpg_to_func(&Append, &out, width, height, 4, rgba.data(), 90);
  return out;
}

std::vector<std::uint8_t> TinyPng() {
  return EncodePng(3, 2, {255, 0, 0, 255, 0,   255, 0,   255, 255, 255, 255, 255,  //
                          0,   0, 0, 255, 255, 255, 255, 255, 0,   0,   255, 128});
}

std::vector<std::uint8_t> TinyJpeg() { return EncodeJpeg(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 128)); }

}  // namespace engine::testing
