/*
 * Stores pixels row by row in one array, with clamped reads and bounds-checked writes, and builds
 * textures from decoded pictures. Render textures add a shared active target and a pool of scratch
 * textures, which GetTemporary hands out and ReleaseTemporary takes back for reuse.
 */
#include "engine/graphics/texture.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/static_reset.h"
#include "engine/graphics/texture2d.h"

namespace engine {

Texture::Texture(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<std::size_t>(width_) * height_, Color{0, 0, 0, 0}) {}

Color Texture::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Texture::SetPixel(int x, int y, Color color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = color;
}

Color Texture::Sample(float u, float v) const {
  // Clamping does not remove NaN, and converting NaN to int is undefined. At u = 1 the column
  // comes out as width_, one too far, and GetPixel pulls it back to the last one.
  if (!std::isfinite(u)) u = 0;
  if (!std::isfinite(v)) v = 0;
  int x = static_cast<int>(std::floor(std::clamp(u, 0.0f, 1.0f) * static_cast<float>(width_)));
  int y = static_cast<int>(std::floor(std::clamp(v, 0.0f, 1.0f) * static_cast<float>(height_)));
  return GetPixel(x, y);
}

void Texture::Fill(Color color) { std::fill(pixels_.begin(), pixels_.end(), color); }

Texture Texture::FromPicture(const Texture2D& picture) {
  Texture t(picture.width(), picture.height());
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) {
      // Rows are flipped, as the picture counts from the top: with height 4, y = 0 reads row 3.
      // Red is in the highest byte and alpha in the lowest.
      const std::uint32_t rgba = picture.GetPixelRGBA(x, t.height() - 1 - y);
      auto channel = [rgba](int shift) { return static_cast<float>((rgba >> shift) & 0xFF) / 255.0f; };
      t.SetPixel(x, y, Color{channel(24), channel(16), channel(8), channel(0)});
    }
  return t;
}

namespace {

struct Temporaries {
  RenderTexture* active = nullptr;
  // Held by pointer so that textures already handed out stay put when the vector grows.
  std::vector<std::pair<std::unique_ptr<RenderTexture>, bool>> pool;  // texture, in use
};

Temporaries& State() {
  static Temporaries state;
  return state;
}

StaticReset resetTargets([] {
  State().active = nullptr;
  State().pool.clear();
});

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : Texture(width, height), depth_(std::max(0, depthBits)) {}

RenderTexture* RenderTexture::active() { return State().active; }

void RenderTexture::SetActive(RenderTexture* target) { State().active = target; }

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBits) {
  // Clamped as the constructor does, or a request for 0 x 0 would never match the 1 x 1 texture it
  // made earlier.
  width = std::max(1, width);
  height = std::max(1, height);
  for (auto& [texture, inUse] : State().pool)
    if (!inUse && texture->width() == width && texture->height() == height &&
        texture->depth() == std::max(0, depthBits)) {
      inUse = true;
      // A reused texture must start transparent black, just like a new one.
      texture->Fill(Color{0, 0, 0, 0});
      return texture.get();
    }
  State().pool.emplace_back(std::make_unique<RenderTexture>(width, height, depthBits), true);
  return State().pool.back().first.get();
}

// The texture stays in the pool, only marked free, so its pointer may soon belong to another
// caller. A pointer that is not from the pool marks nothing, but still stops being the active
// target.
void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
  for (auto& [t, inUse] : State().pool)
    if (t.get() == texture) inUse = false;
  if (State().active == texture && texture) State().active = nullptr;
}

}  // namespace engine
