// The small components and holders: component actions, the renderer sorter, the asset holder and
// the offscreen blur.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/graphics/material.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/texture.h"
#include "engine/testing/engine_test.h"
#include "toolkit/utils/vantor_assets.h"
#include "toolkit/utils/vantor_blur.h"
#include "toolkit/utils/vantor_component_actions.h"
#include "toolkit/utils/vantor_position_renderer_sorter.h"

namespace Vantor {
namespace {

using engine::Color;

class ComponentsTest : public engine::testing::EngineTest {};

// The expected list begins with "update": the enabling that comes with creation is not reported,
// only the later switch off and on.
TEST_F(ComponentsTest, ComponentActionsRunTheirCallbacksAtEachMoment) {
  std::vector<std::string> seen;
  auto& actions = Components::Vantor_ComponentActions::CreateComponent(
      [&] { seen.push_back("destroy"); }, [&] { seen.push_back("enable"); },
      [&] { seen.push_back("disable"); }, [&] { seen.push_back("update"); });
  EXPECT_EQ(actions.gameObject().name(), "ComponentActions");
  Frame(1);
  actions.SetEnabled(false);
  actions.SetEnabled(true);
  // Destruction waits for the frame: the component still gets one more update, and is disabled
  // before its destroy callback runs.
  engine::Destroy(&actions.gameObject());
  Frame(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"update", "disable", "enable", "update", "disable", "destroy"}));
}

TEST_F(ComponentsTest, TheSorterSetsTheDrawOrderFromTheHeightOnItsTimer) {
  auto& object = Create("Sprite");
  object.transform().SetPosition({0, 2.5f, 0});
  auto& renderer = object.AddComponent<engine::Renderer>();
  auto& sorter = object.AddComponent<Components::Vantor_PositionRendererSorter>();
  sorter.SetOffset(3);
  Frame(1);
  // 4994.5 is cut towards zero, not rounded.
  EXPECT_EQ(renderer.sortingOrder, 4994) << "(int)(5000 - 2.5 - 3)";
  object.transform().SetPosition({0, -1, 0});
  Frame(1);
  EXPECT_EQ(renderer.sortingOrder, 4994) << "not before timerMax has passed";
  // Once the timer has run out the new height counts: 5000 + 1 - 3 = 4998.
  AdvanceSeconds(0.1);
  EXPECT_EQ(renderer.sortingOrder, 4998);
  // The flag is set on a sorter that has already run, so it takes effect at the next timer run.
  // Only the component goes; the sprite object remains and can still be queried.
  sorter.runOnlyOnce = true;
  AdvanceSeconds(0.12);
  EXPECT_EQ(object.GetComponent<Components::Vantor_PositionRendererSorter>(), nullptr);
}

TEST_F(ComponentsTest, TheAssetHolderIsMadeOnceFromItsResource) {
  // A failed lookup must not be remembered: the same call succeeds below once the prefab is
  // registered.
  EXPECT_EQ(Vantor_Assets::i(), nullptr);
  EXPECT_EQ(log().Count("'VantorAssets' is missing"), 1);
  engine::Resources::RegisterPrefab(Vantor_Assets::kResourcePath, Vantor_Assets::StockPrefab());
  Vantor_Assets* assets = Vantor_Assets::i();
  ASSERT_NE(assets, nullptr);
  // A second call returns the same holder instead of making another.
  EXPECT_EQ(Vantor_Assets::i(), assets);
  EXPECT_EQ(assets->s_White, "White");
  ASSERT_NE(assets->m_White, nullptr);
  EXPECT_EQ(assets->m_White->GetColor("_Color"), Color::white());
}

TEST_F(ComponentsTest, TheBlurSpreadsASpotTintsItAndRestoresTheRenderTarget) {
  engine::Texture source(16, 16);
  source.Fill(Color{0, 0, 0, 1});
  // A single white pixel on opaque black makes the spread measurable: its full value is shared
  // among the 81 pixels of the box.
  source.SetPixel(8, 8, Color{1, 1, 1, 1});
  engine::RenderTexture screen(4, 4);
  // A target of another size is made active first, so that the test can tell whether the blur puts
  // back the caller's target.
  engine::RenderTexture::SetActive(&screen);
  Vantor_Blur blur(16, 16);
  blur.blurMaterial->SetFloat("_Tinting", 0);  // no tint: see the blur alone
  blur.passes = 1;
  engine::RenderTexture& out = blur.BlurTexture(source);
  EXPECT_EQ(&out, blur.destTexture.get());
  EXPECT_EQ(engine::RenderTexture::active(), &screen);
  // One pass of a 9 x 9 box: the spot is spread evenly over its square, nothing outside.
  EXPECT_NEAR(out.GetPixel(8, 8).r, 1.0f / 81, 1e-5f);
  // The box reaches four pixels each way, so (4, 12) is its corner, and (3, 8), five pixels from
  // the spot, must stay black.
  EXPECT_NEAR(out.GetPixel(4, 12).r, 1.0f / 81, 1e-5f);
  EXPECT_EQ(out.GetPixel(3, 8).r, 0);
  EXPECT_FLOAT_EQ(out.GetPixel(8, 8).a, 1);
  // The tint pass pulls every pixel towards the tint by the tinting amount.
  blur.blurMaterial->SetFloat("_Tinting", 0.5f);
  blur.blurMaterial->SetColor("_Tint", Color{0, 0, 1, 1});
  engine::RenderTexture& tinted = blur.BlurTexture(source);
  // The corner pixel is out of the spot's reach and has no blue of its own, so half of the tint's
  // full blue gives 0.5.
  EXPECT_NEAR(tinted.GetPixel(0, 0).b, 0.5f, 1e-5f);
  // A failing draw is logged and the target still comes back.
  engine::Shader::Register(Vantor_Blur::kShader, {});
  Vantor_Blur broken(8, 8);
  broken.BlurTexture(source);
  // The target must come back on the failing path too, or later drawing would go to the blur's
  // texture.
  EXPECT_EQ(engine::RenderTexture::active(), &screen);
  EXPECT_EQ(log().Count("Vantor_Blur: pass 0 failed"), 1);
  engine::Shader::Register(Vantor_Blur::kShader, {});  // leave no half-made shader behind
}

}  // namespace
}  // namespace Vantor
