#include "render/front_end.h"

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>

#include <algorithm>

#include "engine/graphics/camera.h"
#include "engine/graphics/renderer.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/shape_sprite.h"
#include "engine/ui/text.h"
#include "render/testing/xvfb_display.h"

// These tests draw through Mesa's software OpenGL, whose drivers keep allocations until the
// process exits: leak checking is off here (AddressSanitizer's other checks stay on).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace render {
namespace {

class FrontEndTest : public engine::testing::EngineTest {
 public:
  testing::XvfbDisplay& display = testing::XvfbDisplay::Shared();
};

TEST_F(FrontEndTest, DrawsTheSceneThroughItsCameraIntoAScreenshot) {
  ASSERT_TRUE(display.ok()) << display.error();
  auto& cam = Create("Main Camera");
  cam.SetTag("MainCamera");
  auto& c = cam.AddComponent<engine::Camera>();
  c.orthographic = true;
  c.orthographicSize = 10;
  cam.transform().SetPosition({0, 20, 0});
  cam.transform().SetRotation(engine::Quaternion::LookRotation({0, -1, 0}, {0, 0, -1}));
  auto& box = Create("box");
  auto& r = box.AddComponent<engine::Renderer>();
  r.size = {4, 1, 4};
  r.color = {1, 0, 0, 1};
  // Screen right is world -x: a box at x = -5 shows right of centre.
  box.transform().SetPosition({-5, 0, 0});
  FrontEnd window(runtime(), {540, 960, "test", false});
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(window.Step(1.0 / 60));
  std::string path = (dataDir() / "shot.png").string();
  ASSERT_TRUE(window.SaveScreenshot(path));
  sf::Image img;
  ASSERT_TRUE(img.loadFromFile(path));
  EXPECT_EQ(img.getSize().x, 540u);
  EXPECT_EQ(img.getSize().y, 960u);
  // 10 world units are half the height (480 px): x = -5 is 240 px right of the centre.
  sf::Color right = img.getPixel(270 + 240, 480);
  sf::Color centre = img.getPixel(270, 480);
  EXPECT_GT(right.r, 200);
  EXPECT_LT(right.g, 60);
  EXPECT_NE(centre, right);
}

// A long label in a narrow rect: wrapped, its ink stays inside the rect's width and takes
// several lines; unwrapped, it runs past the rect.
TEST_F(FrontEndTest, AWrappedLabelKeepsToItsRectsWidth) {
  ASSERT_TRUE(display.ok()) << display.error();
  auto& canvas = Create("Canvas");
  canvas.AddComponent<engine::Canvas>();
  auto& labelObject = Create("Label", &canvas.transform());
  auto& rect = engine::RectTransform::Of(labelObject);
  rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.SetSizeDelta({400, 600});  // canvas units: 200 x 300 pixels in a 540-pixel window
  auto& label = labelObject.AddComponent<engine::Text>();
  label.text = "one two three four five six seven eight nine ten eleven twelve";
  label.fontSize = 40;
  label.color = engine::Color::white();
  label.alignment = engine::TextAnchor::MiddleCenter;
  FrontEnd window(runtime(), {540, 960, "test", false});
  auto inkColumns = [&](bool wrap) {
    label.wrap = wrap;
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(window.Step(1.0 / 60));
    std::string path = (dataDir() / "label.png").string();
    EXPECT_TRUE(window.SaveScreenshot(path));
    sf::Image img;
    EXPECT_TRUE(img.loadFromFile(path));
    unsigned left = 540, right = 0, top = 960, bottom = 0;
    for (unsigned y = 0; y < 960; ++y)
      for (unsigned x = 0; x < 540; ++x)
        if (img.getPixel(x, y).r > 128) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    return std::pair{right - left, bottom - top};
  };
  auto [wrappedWidth, wrappedHeight] = inkColumns(true);
  EXPECT_LE(wrappedWidth, 200u);
  EXPECT_GT(wrappedHeight, 60u) << "several lines";
  auto [plainWidth, plainHeight] = inkColumns(false);
  EXPECT_GT(plainWidth, 300u);
  EXPECT_LT(plainHeight, 40u);
}

TEST_F(FrontEndTest, AnImageNamingAShapeSpriteIsDrawnAsItsShapes) {
  ASSERT_TRUE(display.ok()) << display.error();
  engine::ShapeSprite dot;
  dot.push_back({engine::SpriteShape::Kind::Disc, {0.5f, 0.5f}, {}, 0.3f, {1, 0, 0, 1}});
  engine::ShapeSprites::AddPolyline(dot, {{0.1f, 0.1f}, {0.9f, 0.1f}}, 0.1f, {0, 0, 1, 1});
  engine::ShapeSprites::Register("test-dot", dot);
  auto& canvasObject = Create("Canvas");
  canvasObject.AddComponent<engine::Canvas>().referenceResolution = {540, 960};
  auto& face = Create("Face", &canvasObject.transform());
  auto& rect = engine::RectTransform::Of(face);
  rect.SetSizeDelta({200, 200});
  rect.SetAnchoredPosition({0, 0});
  face.AddComponent<engine::Image>().sprite = "test-dot";
  FrontEnd window(runtime(), {540, 960, "test", false});
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(window.Step(1.0 / 60));
  std::string path = (dataDir() / "sprite.png").string();
  ASSERT_TRUE(window.SaveScreenshot(path));
  sf::Image img;
  ASSERT_TRUE(img.loadFromFile(path));
  // The image's rect spans 170..370 across and 380..580 down the window.
  sf::Color centre = img.getPixel(270, 480), corner = img.getPixel(180, 390), line = img.getPixel(270, 560);
  EXPECT_GT(centre.r, 200) << "the disc";
  EXPECT_LT(centre.g, 60);
  EXPECT_GT(line.b, 200) << "the line along the bottom";
  EXPECT_LT(line.r, 60);
  EXPECT_LT(corner.r + corner.g + corner.b, 300) << "no white rect behind the shapes";
}

}  // namespace
}  // namespace render
