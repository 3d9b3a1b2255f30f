#pragma once

namespace engine {

class Material;
class RenderTexture;
class Texture;

// Drawing between textures.
class Graphics {
 public:
  // Makes target the active render target and draws source into it with one pass of the
  // material's shader. False (logged, target untouched) when the material has no shader or the
  // shader no such pass.
  static bool Blit(const Texture& source, RenderTexture& target, const Material& material, int pass);
  // Copies source into target (resampled to the target's size) and makes target active.
  static void Blit(const Texture& source, RenderTexture& target);
};

}  // namespace engine
