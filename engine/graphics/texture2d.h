#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A picture in memory: width x height RGBA pixels, 8 bits a channel, rows from the top.
// render/ draws it; the assets service and cross-promotion creatives load it from files.
class Texture2D {
 public:
  // A texture of the given size, all pixels opaque white.
  explicit Texture2D(int width = 2, int height = 2);

  int width() const { return width_; }
  int height() const { return height_; }
  // width * height * 4 bytes: R, G, B, A of each pixel, row by row from the top.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // The RGBA bytes of one pixel (x from the left, y from the top).
  std::uint32_t GetPixelRGBA(int x, int y) const;

  std::string name;

  // Decodes PNG or JPEG bytes into this texture, replacing its size and pixels. Anything else (or
  // a damaged image, or one over kMaxPixels) leaves the texture as it was and returns false.
  bool LoadImage(std::span<const std::uint8_t> bytes);

  static constexpr std::int64_t kMaxPixels = 64ll * 1024 * 1024;

 private:
  int width_, height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
