/*
 * Checks canvas scaling, rect layout, group alpha and image fill against hand-computed numbers.
 * Default sizes matter: the 540 x 960 screen gives a 1080 x 1920 canvas at scale 0.5, and a new
 * rect is 100 x 100 with centred anchors and pivot. Expected rects have the canvas's lower-left
 * corner as origin, whereas Transform positions are relative to the parent's pivot.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/testing/engine_test.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/screen_space.h"

namespace engine {
namespace {

using CanvasTest = testing::EngineTest;

TEST_F(CanvasTest, ScaleFactorFollowsTheScreenAgainstTheReference) {
  auto& canvas = Create("Canvas").AddComponent<Canvas>();
  EXPECT_EQ(ScreenSpace::screenSize(), Vector2(540, 960));
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.5f);
  EXPECT_EQ(canvas.size(), Vector2(1080, 1920));

  struct Case {
    Vector2 screen;
    float match;
    float scale;
  };
  // Against 1080 x 1920, match 0 follows the width and 1 the height: 1200 x 1920 gives 1200 / 1080
  // or 1. When both ratios agree, as 2 / 3 does for 720 x 1280, the match makes no difference.
  const Case cases[] = {
      {{1080, 1920}, 0, 1},          {{1200, 1920}, 0, 1200.0f / 1080}, {{1200, 1920}, 1, 1},
      {{2160, 960}, 0.5f, 1},  // twice as wide, half as tall: the log blend keeps 1
      {{720, 1280}, 0.5f, 2.0f / 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.match);
    ScreenSpace::SetScreenSize(c.screen);
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-5);
    EXPECT_NEAR(canvas.size().x * canvas.scaleFactor(), c.screen.x, 1e-2);
  }
  // The last case's size must survive the refusal.
  ScreenSpace::SetScreenSize({0, 100});  // refused
  EXPECT_EQ(ScreenSpace::screenSize(), Vector2(720, 1280));
}

TEST_F(CanvasTest, RectsFollowAnchorsPivotAndParent) {
  GameObject& root = Create("Canvas");
  root.AddComponent<Canvas>();
  // Top-right corner, 200 x 100, 10 in from the right and 20 down from the top.
  GameObject& corner = Create("Corner", &root.transform());
  auto& c = corner.AddComponent<RectTransform>();
  c.SetAnchors({1, 1}, {1, 1});
  c.SetPivot({1, 1});
  c.SetSizeDelta({200, 100});
  c.SetAnchoredPosition({-10, -20});
  // The pivot is at (1080 - 10, 1920 - 20) = (1070, 1900), and the rect extends 200 left and 100
  // down from it.
  EXPECT_EQ(c.canvasRect(), Rect(870, 1800, 200, 100));
  EXPECT_EQ(c.screenRect(), Rect(435, 900, 100, 50));

  // Stretched with a 20-unit margin, and a child centred in it at half scale.
  GameObject& panel = Create("Panel", &root.transform());
  auto& p = panel.AddComponent<RectTransform>();
  p.SetAnchors({0, 0}, {1, 1});
  p.SetSizeDelta({-40, -40});
  EXPECT_EQ(p.canvasRect(), Rect(20, 20, 1040, 1880));
  GameObject& child = Create("Child", &panel.transform());
  auto& ch = child.AddComponent<RectTransform>();
  ch.SetSizeDelta({100, 100});
  ch.SetAnchoredPosition({100, 0});
  panel.transform().SetLocalScale({0.5f, 0.5f, 1});
  // The panel's scale halves the child's offset and size: pivot at x 540 + 50, half width 25.
  EXPECT_EQ(ch.canvasRect(), Rect(540 + 50 - 25, 960 - 25, 50, 50));

  // A wider screen keeps the corner's anchored position: it stays in the corner.
  ScreenSpace::SetScreenSize({1200, 1920});
  root.GetComponent<Canvas>()->matchWidthOrHeight = 1;
  // Matching the height makes the scale 1 and the canvas 1200 wide, so the pivot moves to x 1190.
  EXPECT_EQ(c.canvasRect(), Rect(1200 - 210, 1800, 200, 100));
  EXPECT_EQ(c.anchoredPosition(), Vector2(-10, -20));
}

TEST_F(CanvasTest, MovingTheTransformMovesTheRect) {
  GameObject& root = Create("Canvas");
  root.AddComponent<Canvas>();
  GameObject& e = Create("E", &root.transform());
  auto& rt = e.AddComponent<RectTransform>();
  rt.SetAnchors({0, 0}, {0, 0});  // anchored to the lower-left corner
  rt.SetAnchoredPosition({100, 50});
  EXPECT_EQ(e.transform().localPosition(), Vector3(100 - 540, 50 - 960, 0));
  // Raising y from -910 to -710 adds 200 to the anchored y of 50; the z must come through layout
  // unchanged.
  e.transform().SetLocalPosition({-440, -710, 3});
  EXPECT_EQ(rt.anchoredPosition(), Vector2(100, 250));
  EXPECT_EQ(rt.canvasRect(), Rect(50, 200, 100, 100));
  EXPECT_EQ(e.transform().localPosition().z, 3);
}

TEST_F(CanvasTest, CanvasGroupsCombineUpTheHierarchy) {
  GameObject& a = Create("A");
  GameObject& b = Create("B", &a.transform());
  GameObject& c = Create("C", &b.transform());
  auto& ga = a.AddComponent<CanvasGroup>();
  ga.alpha = 0.5f;
  ga.interactable = false;
  auto& gb = b.AddComponent<CanvasGroup>();
  gb.alpha = 0.5f;
  auto s = CanvasGroup::Effective(c);
  EXPECT_FLOAT_EQ(s.alpha, 0.25f);
  EXPECT_FALSE(s.interactable);
  EXPECT_TRUE(s.blocksRaycasts);
  // Cuts off A, leaving only B's own 0.5 and default interactable.
  gb.ignoreParentGroups = true;
  s = CanvasGroup::Effective(c);
  EXPECT_FLOAT_EQ(s.alpha, 0.5f);
  EXPECT_TRUE(s.interactable);
  gb.SetEnabled(false);  // a disabled group counts for nothing
  s = CanvasGroup::Effective(c);
  // B drops out along with its ignoreParentGroups, so A's 0.5 and its interactable flag count
  // again.
  EXPECT_FLOAT_EQ(s.alpha, 0.5f);
  EXPECT_FALSE(s.interactable);

  auto& image = c.AddComponent<Image>();
  image.color = {1, 0, 0, 0.8f};
  // 0.8 from the colour times 0.5 from A's group; the tint is still white.
  EXPECT_FLOAT_EQ(image.renderColor().a, 0.4f);
}

TEST_F(CanvasTest, ImageFillShowsPartOfTheRect) {
  auto& image = Create("Bar").AddComponent<Image>();
  image.fillAmount = 0.25f;
  EXPECT_EQ(image.FilledRect({0, 0, 200, 20}), Rect(0, 0, 50, 20));
  image.fillOrigin = 1;
  EXPECT_EQ(image.FilledRect({0, 0, 200, 20}), Rect(150, 0, 50, 20));
  image.fillMethod = FillMethod::Vertical;
  image.fillOrigin = 0;
  image.fillAmount = 3;  // clamped
  EXPECT_EQ(image.FilledRect({0, 0, 200, 20}), Rect(0, 0, 200, 20));
}

}  // namespace
}  // namespace engine
