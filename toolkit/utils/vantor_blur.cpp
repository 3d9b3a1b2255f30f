/*
 * Blurs a texture on the CPU through a registered shader whose three passes are plain functions.
 * The constructor registers the shader, fills the material and creates the destination.
 * BlurTexture then bounces the image between two temporary textures of the source's size, and the
 * last pass tints the result while resampling it to the destination's size. The passes read their
 * settings from the material, not from the object's fields.
 */
#include "toolkit/utils/vantor_blur.h"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/material.h"
#include "engine/graphics/texture.h"

namespace Vantor {

namespace {

// One direction of the blur: each target pixel is the mean of the source pixels within
// _BlurSize pixels along (dx, dy), sampled at the target's own texture coordinates.
void BlurPass(const engine::Texture& source, engine::RenderTexture& target, const engine::Material& m, int dx,
              int dy) {
  // The size is rounded to whole pixels and negative values become 0, which takes a single sample
  // and so copies the pixel. A _BlurSize of 4 averages 2 * 4 + 1 = 9 samples.
  const int radius = std::max(0, static_cast<int>(std::lround(m.GetFloat("_BlurSize"))));
  const float w = static_cast<float>(target.width()), h = static_cast<float>(target.height());
  for (int y = 0; y < target.height(); ++y)
    for (int x = 0; x < target.width(); ++x) {
      // Maps the centre of the target pixel into the source. With a target 4 wide and a source 8
      // wide, x = 1 gives 1.5 / 4 * 8 = 3. With equal sizes, x + 0.5 is cut back to x.
      const int sx =
          static_cast<int>((static_cast<float>(x) + 0.5f) / w * static_cast<float>(source.width()));
      const int sy =
          static_cast<int>((static_cast<float>(y) + 0.5f) / h * static_cast<float>(source.height()));
      engine::Color sum{0, 0, 0, 0};
      for (int k = -radius; k <= radius; ++k) sum = sum + source.GetPixel(sx + k * dx, sy + k * dy);
      target.SetPixel(x, y, sum * (1.0f / static_cast<float>(2 * radius + 1)));
    }
}

void TintPass(const engine::Texture& source, engine::RenderTexture& target, const engine::Material& m) {
  const engine::Color tint = m.GetColor("_Tint");
  const float amount = m.GetFloat("_Tinting");
  const float w = static_cast<float>(target.width()), h = static_cast<float>(target.height());
  for (int y = 0; y < target.height(); ++y)
    for (int x = 0; x < target.width(); ++x) {
      engine::Color c = source.Sample((static_cast<float>(x) + 0.5f) / w, (static_cast<float>(y) + 0.5f) / h);
      engine::Color out = engine::Color::Lerp(c, tint, amount);
      // Lerp's alpha is replaced by the sampled one, so tinting changes the colour but not the
      // transparency. With a black tint and an amount of 0.8, a channel of 1.0 ends at 0.2.
      out.a = c.a;
      target.SetPixel(x, y, out);
    }
}

}  // namespace

void Vantor_Blur::RegisterShader() {
  if (engine::Shader::Find(kShader)) return;
  // The order of this list gives the pass numbers that BlurTexture hands to Blit, so both must
  // change together.
  engine::Shader::Register(kShader, {[](const engine::Texture& s, engine::RenderTexture& t,
                                        const engine::Material& m) { BlurPass(s, t, m, 1, 0); },
                                     [](const engine::Texture& s, engine::RenderTexture& t,
                                        const engine::Material& m) { BlurPass(s, t, m, 0, 1); },
                                     TintPass});
}

Vantor_Blur::Vantor_Blur(int width, int height) {
  // Has to come before the Find below, which looks the shader up by name for the material.
  RegisterShader();
  blurMaterial = std::make_unique<engine::Material>(engine::Shader::Find(kShader));
  blurMaterial->SetColor("_Tint", tint);
  blurMaterial->SetFloat("_Tinting", tinting);
  blurMaterial->SetFloat("_BlurSize", blurSize);
  destTexture = std::make_unique<engine::RenderTexture>(width, height, 0);
}

// Defined here, where Material and RenderTexture are complete types; the header only declares
// them, and the unique_ptr members need the full types to delete what they own.
Vantor_Blur::~Vantor_Blur() = default;

engine::RenderTexture& Vantor_Blur::BlurTexture(const engine::Texture& sourceTexture) {
  engine::RenderTexture* remembered = engine::RenderTexture::active();
  engine::RenderTexture* a =
      engine::RenderTexture::GetTemporary(sourceTexture.width(), sourceTexture.height());
  engine::RenderTexture* b =
      engine::RenderTexture::GetTemporary(sourceTexture.width(), sourceTexture.height());
  try {
    // Turns a false result from Blit into an exception, so the first failing pass skips the
    // remaining ones and ends in the single catch below.
    auto blit = [this](const engine::Texture& from, engine::RenderTexture& to, int pass) {
      if (!engine::Graphics::Blit(from, to, *blurMaterial, pass))
        throw std::runtime_error("pass " + std::to_string(pass) + " failed");
    };
    for (int i = 0; i < passes; ++i) {
      // The first round reads the source and later rounds read b, so no pass reads the texture it
      // writes. Repeating widens the blur: 8 rounds with a radius of 4 reach up to 32 pixels to
      // each side.
      blit(i == 0 ? sourceTexture : static_cast<const engine::Texture&>(*b), *a, 0);
      blit(*a, *b, 1);
    }
    blit(*b, *destTexture, 2);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("Vantor_Blur: ") + e.what());
  }
  // Reached after success and after a caught failure alike, so both temporaries go back and the
  // remembered target is restored either way.
  engine::RenderTexture::ReleaseTemporary(a);
  engine::RenderTexture::ReleaseTemporary(b);
  engine::RenderTexture::SetActive(remembered);
  return *destTexture;
}

}  // namespace Vantor
