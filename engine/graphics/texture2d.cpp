/*
 * Turns PNG or JPEG bytes into RGBA pixels with stb_image and reads single pixels back. LoadImage
 * checks the signature, then the size in the header, then decodes, and touches the members only
 * after all of that succeeded. The constructor and LoadImage both keep the buffer at width *
 * height * 4 bytes, which GetPixelRGBA relies on for its index.
 */
#include "engine/graphics/texture2d.h"

#include <stb_image.h>

#include <cstring>

namespace engine {

namespace {

bool IsPng(std::span<const std::uint8_t> b) {
  static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}
bool IsJpeg(std::span<const std::uint8_t> b) {
  return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

}  // namespace

Texture2D::Texture2D(int width, int height)
    : width_(width > 0 ? width : 1),
      height_(height > 0 ? height : 1),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4, 0xFF) {}

std::uint32_t Texture2D::GetPixelRGBA(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  // Red lands in the highest byte and alpha in the lowest: bytes FF 00 00 80 give 0xFF000080.
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
  // stb_image reads many formats; textures come only from PNG and JPEG files.
  if (!IsPng(bytes) && !IsJpeg(bytes)) return false;
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return false;
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  // Refuse pictures too large to hold before decoding them.
  if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) return false;
  // Multiplied in 64 bits because 65536 x 65536 does not fit an int; 8192 x 8192 is exactly
  // kMaxPixels and still passes.
  if (w <= 0 || h <= 0 || static_cast<std::int64_t>(w) * h > kMaxPixels) return false;
  // The final 4 makes stb_image deliver RGBA whatever the file holds, so the copy below can count
  // on four bytes a pixel.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
  if (!data) return false;
  width_ = w;
  height_ = h;
  pixels_.assign(data, data + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace engine
