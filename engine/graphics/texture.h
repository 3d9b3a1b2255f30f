#pragma once

#include <vector>

#include "engine/graphics/color.h"

namespace engine {

class Texture2D;

// A picture of width x height RGBA pixels in memory, row 0 at the bottom. Reads outside the
// picture give the nearest edge pixel; writes outside are ignored.
class Texture {
 public:
  // Sizes below 1 are taken as 1. Every pixel starts transparent black.
  Texture(int width, int height);
  virtual ~Texture() = default;
  Texture(const Texture&) = default;
  Texture& operator=(const Texture&) = default;

  int width() const { return width_; }
  int height() const { return height_; }
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color color);
  // The pixel under texture coordinates (u, v) in [0, 1] (nearest pixel, edges clamped).
  Color Sample(float u, float v) const;
  void Fill(Color color);
  const std::vector<Color>& pixels() const { return pixels_; }

  // A decoded picture (8 bits a channel, rows from the top) as a texture to draw from.
  static Texture FromPicture(const Texture2D& picture);

 private:
  int width_;
  int height_;
  std::vector<Color> pixels_;
};

// A texture drawing can target (Graphics::Blit), optionally with a depth buffer.
class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height, int depthBits = 0);

  int depth() const { return depth_; }

  // The current render target; nullptr stands for the screen.
  static RenderTexture* active();
  static void SetActive(RenderTexture* target);
  // A scratch texture of that size, reused from earlier releases when one is free. Valid until
  // released with ReleaseTemporary (or until the runtime ends).
  static RenderTexture* GetTemporary(int width, int height, int depthBits = 0);
  static void ReleaseTemporary(RenderTexture* texture);

 private:
  int depth_;
};

}  // namespace engine
