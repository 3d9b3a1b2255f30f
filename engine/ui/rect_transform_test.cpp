/*
 * Checks interface layout against numbers worked out by hand: canvas scaling, rects placed by
 * anchors and pivots, positions shared between a RectTransform and its Transform, group alpha and
 * image fill. One test instead compares remembered layouts with those of a freshly built copy of
 * the same tree. The layout numbers start from a 540 x 960 screen, which gives a 1080 x 1920
 * canvas at scale 0.5, until a test sets another size.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/prefab.h"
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
  // Match 0 takes the width ratio and match 1 the height ratio: for 1200 x 1920 that is 1200 /
  // 1080, about 1.11, or 1920 / 1920 = 1. At 720 x 1280 both ratios are 2/3, so the blend makes no
  // difference.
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
  // The pivot is the top-right corner, at (1080 - 10, 1920 - 20) = (1070, 1900); taking off the
  // 200 x 100 size gives (870, 1800). Screen pixels are half of that.
  EXPECT_EQ(c.canvasRect(), Rect(870, 1800, 200, 100));
  EXPECT_EQ(c.screenRect(), Rect(435, 900, 100, 50));

  // Stretched with a 20-unit margin, and a child centred in it at half scale.
  GameObject& panel = Create("Panel", &root.transform());
  auto& p = panel.AddComponent<RectTransform>();
  p.SetAnchors({0, 0}, {1, 1});
  p.SetSizeDelta({-40, -40});
  // The size is the anchors' span plus sizeDelta, 1080 - 40 by 1920 - 40, and the centred pivot
  // splits the 40 into 20 on each side.
  EXPECT_EQ(p.canvasRect(), Rect(20, 20, 1040, 1880));
  GameObject& child = Create("Child", &panel.transform());
  auto& ch = child.AddComponent<RectTransform>();
  ch.SetSizeDelta({100, 100});
  ch.SetAnchoredPosition({100, 0});
  panel.transform().SetLocalScale({0.5f, 0.5f, 1});
  // The panel's scale shrinks the child's offset as well as its size: the pivot lands at 540 + 0.5
  // * 100 = 590, and half of the 50-unit width comes off to give the left edge, 565.
  EXPECT_EQ(ch.canvasRect(), Rect(540 + 50 - 25, 960 - 25, 50, 50));

  // A wider screen keeps the corner's anchored position: it stays in the corner.
  ScreenSpace::SetScreenSize({1200, 1920});
  root.GetComponent<Canvas>()->matchWidthOrHeight = 1;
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
  // The Transform counts from the parent's pivot, here the canvas centre (540, 960), so the
  // lower-left anchor lies at (-540, -960) in its terms.
  EXPECT_EQ(e.transform().localPosition(), Vector3(100 - 540, 50 - 960, 0));
  e.transform().SetLocalPosition({-440, -710, 3});
  // The outside move becomes the new anchored position: -440 + 540 = 100 and -710 + 960 = 250.
  EXPECT_EQ(rt.anchoredPosition(), Vector2(100, 250));
  EXPECT_EQ(rt.canvasRect(), Rect(50, 200, 100, 100));
  EXPECT_EQ(e.transform().localPosition().z, 3);
}

// A copy of an interface tree made from the values alone (rects, transforms, the canvas), with
// nothing remembered: what every layout must equal.
GameObject& CopyTree(testing::EngineTest& test, const GameObject& from, Transform* parent) {
  GameObject& to = test.Create(from.name() + "Copy", parent);
  if (const Canvas* c = from.GetComponent<Canvas>()) {
    auto& canvas = to.AddComponent<Canvas>();
    canvas.referenceResolution = c->referenceResolution;
    canvas.matchWidthOrHeight = c->matchWidthOrHeight;
  }
  if (const RectTransform* r = from.GetComponent<RectTransform>()) {
    auto& rt = RectTransform::Of(to);
    rt.SetAnchors(r->anchorMin(), r->anchorMax());
    rt.SetPivot(r->pivot());
    rt.SetSizeDelta(r->sizeDelta());
  }
  to.transform().SetLocalScale(from.transform().localScale());
  // Set last: the rect setters above move the Transform to keep the anchored position, so a
  // position set before them could be overwritten. Set here, it counts as an outside move, and the
  // copy derives its anchored position from it.
  to.transform().SetLocalPosition(from.transform().localPosition());
  for (Transform* child : from.transform().children()) CopyTree(test, child->gameObject(), &to.transform());
  return to;
}

// Layouts are remembered until something they depend on changes: after each change below every
// rect (and anchored position) must read as in a fresh copy of the tree.
TEST_F(CanvasTest, RememberedLayoutsFollowEveryChangeTheyDependOn) {
  GameObject& root = Create("Canvas");
  Canvas& canvas = root.AddComponent<Canvas>();
  GameObject& panel = Create("Panel", &root.transform());
  auto& p = RectTransform::Of(panel);
  p.SetAnchors({0, 0}, {1, 1});
  p.SetSizeDelta({-40, -40});
  GameObject& plain = Create("Plain", &panel.transform());  // no rect: passes its parent's through
  plain.transform().SetLocalPosition({30, -20, 0});
  GameObject& box = Create("Box", &plain.transform());
  auto& b = RectTransform::Of(box);
  b.SetAnchors({1, 1}, {1, 1});
  b.SetPivot({1, 1});
  b.SetSizeDelta({200, 100});
  b.SetAnchoredPosition({-10, -20});
  GameObject& dot = Create("Dot", &box.transform());
  auto& d = RectTransform::Of(dot);
  d.SetAnchors({0, 0}, {1, 0});
  d.SetSizeDelta({0, 10});
  GameObject& side = Create("Side", &root.transform());
  auto& sd = RectTransform::Of(side);
  sd.SetAnchors({0.2f, 0.1f}, {0.4f, 0.3f});

  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // The changes add up: each case starts from the tree the earlier ones left, so reordering the
  // entries changes the layouts compared.
  const Case cases[] = {
      {"nothing", [] {}},
      {"the panel's size",
       [&] {
         p.SetSizeDelta({-100, -60});
       }},
      {"the panel's anchors",
       [&] {
         p.SetAnchors({0.1f, 0}, {0.9f, 1});
       }},
      {"the panel's pivot",
       [&] {
         p.SetPivot({0, 0});
       }},
      {"the plain object between moves",
       [&] {
         // No rect setter runs here, so the move itself leaves UiLayoutVersion alone; the
         // Transform counters compared in CacheHolds cover this dependency.
         plain.transform().SetLocalPosition({-50, 70, 0});
       }},
      {"the plain object between scales",
       [&] {
         plain.transform().SetLocalScale({0.5f, 2, 1});
       }},
      {"the box is moved as a transform",
       [&] {
         // The panel is about 764 x 1860 by now with its pivot at (0, 0), so the box's anchor
         // reference is (764, 1860) and its anchored position becomes about (-752, -1826).
         box.transform().SetLocalPosition({12, 34, 0});
       }},
      {"the box's anchored position",
       [&] {
         b.SetAnchoredPosition({-30, -5});
       }},
      {"the dot's size",
       [&] {
         // SetSize takes the anchors' span off: the dot stretches across the 200-unit box, so
         // sizeDelta becomes (60 - 200, 16 - 0) = (-140, 16).
         d.SetSize({60, 16});
       }},
      {"the screen",
       [&] {
         ScreenSpace::SetScreenSize({720, 1280});
       }},
      {"the canvas matches the height", [&] { canvas.matchWidthOrHeight = 1; }},
      {"the canvas's reference",
       [&] {
         // A plain field with no version to bump, which is why CacheHolds compares its value with
         // the one remembered. The canvas goes from 1080 x 1920 to 900 x 1600 units.
         canvas.referenceResolution = {900, 1600};
       }},
      {"the box moves under another element", [&] { box.transform().SetParent(&side.transform(), false); }},
      {"the plain object gets a rect",
       [&] {
         RectTransform::Of(plain).SetSizeDelta({300, 300});
       }},
  };
  // Same order as the paths below, since one index reads both.
  const RectTransform* rects[] = {&p, &b, &d, &sd};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    Rect got[4];
    Vector2 anchored[4];
    // Must come before the copy is made: reading a rect syncs its Transform, and CopyTree takes
    // the local positions as they stand.
    for (int i = 0; i < 4; ++i) {
      got[i] = rects[i]->canvasRect();
      anchored[i] = rects[i]->anchoredPosition();
      EXPECT_EQ(rects[i]->canvasRect(), got[i]);  // asked again: the same
    }
    GameObject& copy = CopyTree(*this, root, nullptr);
    const char* paths[] = {"PanelCopy", "PanelCopy/PlainCopy/BoxCopy", "PanelCopy/PlainCopy/BoxCopy/DotCopy",
                           "SideCopy"};
    if (box.transform().parent() == &side.transform())
      paths[1] = "SideCopy/BoxCopy", paths[2] = "SideCopy/BoxCopy/DotCopy";
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(paths[i]);
      Transform* t = copy.transform().Find(paths[i]);
      ASSERT_NE(t, nullptr);
      const auto& fresh = *t->gameObject().GetComponent<RectTransform>();
      EXPECT_EQ(got[i], fresh.canvasRect());
      // A fresh copy takes its transform as the truth, so its anchored position may differ by a
      // rounding; the rects are computed from the same values and must match to the bit.
      EXPECT_NEAR(anchored[i].x, fresh.anchoredPosition().x, 1e-3f);
      EXPECT_NEAR(anchored[i].y, fresh.anchoredPosition().y, 1e-3f);
    }
    Destroy(&copy);
    Frame();
  }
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
  // C has no group of its own; the alphas above it multiply, 0.5 * 0.5 = 0.25, and one group that
  // refuses interaction is enough.
  auto s = CanvasGroup::Effective(c);
  EXPECT_FLOAT_EQ(s.alpha, 0.25f);
  EXPECT_FALSE(s.interactable);
  EXPECT_TRUE(s.blocksRaycasts);
  gb.ignoreParentGroups = true;
  s = CanvasGroup::Effective(c);
  EXPECT_FLOAT_EQ(s.alpha, 0.5f);
  EXPECT_TRUE(s.interactable);
  gb.SetEnabled(false);  // a disabled group counts for nothing
  // The ignore flag goes out with its group, so A's alpha of 0.5 and its refusal of interaction
  // apply again.
  s = CanvasGroup::Effective(c);
  EXPECT_FLOAT_EQ(s.alpha, 0.5f);
  EXPECT_FALSE(s.interactable);

  auto& image = c.AddComponent<Image>();
  image.color = {1, 0, 0, 0.8f};
  EXPECT_FLOAT_EQ(image.renderColor().a, 0.4f);
}

TEST_F(CanvasTest, ImageFillShowsPartOfTheRect) {
  auto& image = Create("Bar").AddComponent<Image>();
  image.fillAmount = 0.25f;
  // A quarter of 200 is 50 wide; with origin 1 the fill starts at 200 - 50 = 150 instead and ends
  // at the right edge.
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
