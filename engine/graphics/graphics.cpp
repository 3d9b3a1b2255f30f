/*
 * Both blits make the target active before drawing. The material form checks the shader and pass
 * first and leaves the pixels to the pass function, while the plain form fills the target by
 * nearest-pixel sampling.
 */
#include "engine/graphics/graphics.h"

#include <string>

#include "engine/core/log.h"
#include "engine/graphics/material.h"
#include "engine/graphics/texture.h"

namespace engine {

bool Graphics::Blit(const Texture& source, RenderTexture& target, const Material& material, int pass) {
  const Shader* shader = material.shader();
  if (!shader) {
    Debug::LogError("Graphics.Blit: the material has no shader");
    return false;
  }
  // Checked before SetActive, so a refused blit also leaves the active target as it was.
  if (pass < 0 || pass >= shader->passCount()) {
    Debug::LogError("Graphics.Blit: shader '" + shader->name() + "' has no pass " + std::to_string(pass));
    return false;
  }
  RenderTexture::SetActive(&target);
  if (&source == &target) {
    // A pass reads what it writes: give it a copy to read from.
    const Texture copy = source;
    shader->pass(pass)(copy, target, material);
  } else {
    shader->pass(pass)(source, target, material);
  }
  return true;
}

void Graphics::Blit(const Texture& source, RenderTexture& target) {
  RenderTexture::SetActive(&target);
  if (&source == &target) return;
  const float w = static_cast<float>(target.width()), h = static_cast<float>(target.height());
  // Sampling at pixel centres keeps the picture even: shrinking a width of 4 to 2 reads u = 0.25
  // and 0.75, source columns 1 and 3.
  for (int y = 0; y < target.height(); ++y)
    for (int x = 0; x < target.width(); ++x)
      target.SetPixel(x, y,
                      source.Sample((static_cast<float>(x) + 0.5f) / w, (static_cast<float>(y) + 0.5f) / h));
}

}  // namespace engine
