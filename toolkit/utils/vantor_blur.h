#pragma once

#include <memory>

#include "engine/graphics/color.h"

namespace engine {
class Material;
class RenderTexture;
class Texture;
}  // namespace engine

namespace Vantor {

// An offscreen blur: a separable blur (horizontal then vertical, `passes` times) of blurSize
// pixels and a final tint towards `tint` by `tinting`, drawn with the shader "Vantor/Blur".
class Vantor_Blur {
 public:
  // The shader's name and its passes: 0 horizontal blur, 1 vertical blur, 2 tint.
  static constexpr const char* kShader = "Vantor/Blur";

  engine::Color tint = engine::Color::black();
  float tinting = 0.8f;
  float blurSize = 4;  // pixels on each side
  int passes = 8;
  std::unique_ptr<engine::Material> blurMaterial;
  std::unique_ptr<engine::RenderTexture> destTexture;

  // A blur into a texture of width x height (no depth buffer); the material gets the tint,
  // tinting and blur size as they are now.
  Vantor_Blur(int width, int height);
  ~Vantor_Blur();

  // Blurs sourceTexture into destTexture and returns it. The active render target is the same
  // afterwards as before, also when a draw fails (logged).
  engine::RenderTexture& BlurTexture(const engine::Texture& sourceTexture);

  // Registers the toolkit's "Vantor/Blur" shader unless one is registered.
  static void RegisterShader();
};

}  // namespace Vantor
