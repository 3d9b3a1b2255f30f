// Textures and drawing between them, debug lines, world texts and capsule bounds.

#include <gtest/gtest.h>

#include "engine/app/resources.h"
#include "engine/core/game_object.h"
#include "engine/graphics/debug_lines.h"
#include "engine/graphics/font.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/material.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/text_mesh.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/texture2d.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

class TextureTest : public testing::EngineTest {};

// Follows one red pixel at (1, 1) through clamped reads, a blit to another texture and a blit onto
// itself, then checks refused blits, pooled temporaries and a texture made from a picture.
TEST_F(TextureTest, PixelsClampAtTheEdgesAndBlitRunsTheNamedPass) {
  Texture t(0, 3);
  EXPECT_EQ(t.width(), 1) << "sizes below one are one";
  Texture source(2, 2);
  source.SetPixel(1, 1, Color::red());
  // If this write were clamped like the reads, it would turn (1, 1) blue and the next two checks
  // would fail.
  source.SetPixel(5, 5, Color::blue());  // outside: ignored
  EXPECT_EQ(source.GetPixel(9, 9), Color::red()) << "reads clamp to the edge";
  // Sample takes fractions of the size: 0.99 of 2 pixels is 1.98, which falls in the last column
  // and row.
  EXPECT_EQ(source.Sample(0.99f, 0.99f), Color::red());

  // A shader with a single pass, written as a function from source to target. It subtracts each
  // colour channel from _K and sets alpha to 1, so with _K at 1 red (1, 0, 0) becomes cyan (0, 1,
  // 1).
  const Shader& invert =
      Shader::Register("Test/Invert", {[](const Texture& s, RenderTexture& d, const Material& m) {
                         const float k = m.GetFloat("_K");
                         for (int y = 0; y < d.height(); ++y)
                           for (int x = 0; x < d.width(); ++x) {
                             // Copied before the write below, since source and target may be the
                             // same texture.
                             Color c = s.GetPixel(x, y);
                             d.SetPixel(x, y, {k - c.r, k - c.g, k - c.b, 1});
                           }
                       }});
  EXPECT_EQ(Shader::Find("Test/Invert"), &invert);
  Material material(&invert);
  material.SetFloat("_K", 1);
  RenderTexture target(2, 2);
  ASSERT_TRUE(Graphics::Blit(source, target, material, 0));
  // Blit leaves its target as the active render texture.
  EXPECT_EQ(RenderTexture::active(), &target);
  EXPECT_EQ(target.GetPixel(1, 1), (Color{0, 1, 1, 1}));
  // Reading and writing the same texture reads what was there before the pass.
  ASSERT_TRUE(Graphics::Blit(target, target, material, 0));
  // Inverting twice gives red again.
  EXPECT_EQ(target.GetPixel(1, 1), (Color{1, 0, 0, 1}));
  // The shader has pass 0 only, so pass 3 is refused and logged. The material without a shader is
  // refused too, but adds no such message, hence the count of one below.
  EXPECT_FALSE(Graphics::Blit(source, target, material, 3));
  EXPECT_FALSE(Graphics::Blit(source, target, Material(nullptr), 0));
  EXPECT_EQ(log().Count("has no pass 3"), 1);
  // Temporaries are reused once released.
  RenderTexture* a = RenderTexture::GetTemporary(4, 4);
  RenderTexture::ReleaseTemporary(a);
  // This call takes the released texture back into use, so the next request of the same size has
  // to get another one.
  EXPECT_EQ(RenderTexture::GetTemporary(4, 4), a);
  EXPECT_NE(RenderTexture::GetTemporary(4, 4), a);
  // A decoded picture is a source to draw from.
  Texture picture = Texture::FromPicture(Texture2D(3, 2));
  EXPECT_EQ(picture.width(), 3);
  EXPECT_EQ(picture.height(), 2);
  // Texture2D starts out opaque white, so white in the far corner shows that the whole picture was
  // copied.
  EXPECT_EQ(picture.GetPixel(2, 1), Color::white());
}

// The first line has no duration and is gone after the next frame; the red one stays for its half
// second, so it alone remains in between.
TEST_F(TextureTest, DebugLinesShowForTheirFrameOrTheirDuration) {
  Frame(1);
  DebugLines::Draw({0, 0, 0}, {1, 0, 0});
  DebugLines::Draw({0, 0, 0}, {0, 1, 0}, Color::red(), 0.5f);
  EXPECT_EQ(DebugLines::Visible().size(), 2u);
  Frame(1);
  ASSERT_EQ(DebugLines::Visible().size(), 1u);
  EXPECT_EQ(DebugLines::Visible()[0].color, Color::red());
  AdvanceSeconds(0.5);
  EXPECT_TRUE(DebugLines::Visible().empty());
}

TEST_F(TextureTest, WorldTextLinesScaleWithTheirObjectAndCapsulesStandOnTheirLength) {
  GameObject& o = Create("Label");
  auto& text = o.AddComponent<TextMesh>();
  EXPECT_FLOAT_EQ(text.lineHeight(), 0.4f);
  o.transform().SetLocalScale({1, 0.5f, 1});
  // The object's vertical scale multiplies the height: 0.4 * 0.5 = 0.2.
  EXPECT_FLOAT_EQ(text.lineHeight(), 0.2f);
  ASSERT_NE(Font::Builtin("Arial.ttf"), nullptr);
  // Asking twice must give the same font object, and an unknown name gives null.
  EXPECT_EQ(Font::Builtin("Arial.ttf"), Font::Builtin("Arial.ttf"));
  EXPECT_EQ(Font::Builtin("Comic.ttf"), nullptr);

  auto& capsule = Create("Capsule").AddComponent<Renderer>();
  capsule.shape = RendererShape::Capsule;
  capsule.size = {0.5f, 2, 0.5f};
  EXPECT_NEAR(capsule.bounds().size().y, 2, 1e-5f);
  EXPECT_NEAR(capsule.bounds().size().z, 0.5f, 1e-5f);
  // The height of 0.2 is raised to the width of 1, where the capsule is just a sphere.
  capsule.size = {1, 0.2f, 1};  // never shorter than wide
  EXPECT_NEAR(capsule.bounds().size().y, 1, 1e-5f);
}

// Restart ends the runtime and starts it again, which must drop the registered prefab, so one test
// cannot see another's.
TEST_F(TextureTest, PrefabResourcesAreFoundByPathUntilTheRuntimeEnds) {
  EXPECT_EQ(Resources::LoadPrefab("Kit"), nullptr);
  Resources::RegisterPrefab("Kit", Prefab{"Kit", [](GameObject&) {}});
  ASSERT_NE(Resources::LoadPrefab("Kit"), nullptr);
  EXPECT_EQ(Resources::LoadPrefab("Kit")->name, "Kit");
  Restart();
  EXPECT_EQ(Resources::LoadPrefab("Kit"), nullptr);
}

}  // namespace
}  // namespace engine
