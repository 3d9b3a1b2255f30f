#include "render/front_end.h"

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>

#include <algorithm>
#include <chrono>

#include "engine/graphics/camera.h"
#include "engine/graphics/environment.h"
#include "engine/graphics/light.h"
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

// A perspective camera looking down at an angle, a sun, and two boxes one behind the other.
class SceneViewTest : public FrontEndTest {
 public:
  engine::Camera& camera;
  SceneViewTest() : camera(Create("Main Camera").AddComponent<engine::Camera>()) {
    camera.gameObject().SetTag("MainCamera");
    camera.fieldOfView = 40;
    camera.transform().SetPosition({0, 12, 16});
    camera.transform().SetRotation(engine::Quaternion::LookRotation({0, -12, -16}));
  }
  engine::Renderer& Box(engine::Vector3 at, engine::Vector3 size, engine::Color colour) {
    auto& r = Create("box").AddComponent<engine::Renderer>();
    r.transform().SetPosition(at);
    r.size = size;
    r.color = colour;
    return r;
  }
  sf::Color At(const sf::Image& img, engine::Vector3 world) const {
    const engine::Vector3 s = camera.WorldToScreenPoint(world);
    return img.getPixel(static_cast<unsigned>(s.x), static_cast<unsigned>(img.getSize().y - s.y));
  }
};

TEST_F(SceneViewTest, TheNearerShapeHidesTheFartherAndTheSunLightsTopsMoreThanSides) {
  ASSERT_TRUE(display.ok()) << display.error();
  auto& sun = Create("Sun");
  sun.transform().SetRotation(engine::Quaternion::LookRotation({0.2f, -1, -0.3f}));
  sun.AddComponent<engine::Light>();
  sun.AddComponent<engine::Environment>();
  // Created far box first: drawing order must not decide what shows, the depth must.
  Box({0, 1, -6}, {4, 6, 2}, {0, 0, 1, 1});
  Box({0, 1, 0}, {2, 2, 2}, {1, 0, 0, 1});
  FrontEnd window(runtime(), {540, 960, "test", false});
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(window.Step(1.0 / 60));
  std::string path = (dataDir() / "depth.png").string();
  ASSERT_TRUE(window.SaveScreenshot(path));
  sf::Image img;
  ASSERT_TRUE(img.loadFromFile(path));
  const sf::Color top = At(img, {0, 2, 0}), front = At(img, {0, 1, 1}), behind = At(img, {0, 4, -6});
  EXPECT_GT(top.r, 150);
  EXPECT_LT(top.b, 60) << "the red box's top, in front of the blue one";
  EXPECT_GT(front.r, 60);
  EXPECT_LT(front.r, top.r) << "its side, turned from the sun, darker than its top";
  EXPECT_GT(behind.b, 120) << "the blue box shows above the red one";
  // The ground, far behind both boxes, in its colour.
  const sf::Color ground = At(img, {-6, -0.6f, -12});
  EXPECT_GT(ground.g, ground.b) << "green ground far away";
}

// With a cap of 60 frames a second, a second of wall time steps at most 61 frames (one may
// straddle the second's start).
TEST_F(FrontEndTest, TheFrameCapHoldsSixtyFramesASecond) {
  ASSERT_TRUE(display.ok()) << display.error();
  auto& cam = Create("Main Camera");
  cam.AddComponent<engine::Camera>();
  WindowOptions options{320, 480, "test", false};
  options.frameLimit = 60;
  FrontEnd window(runtime(), options);
  ASSERT_TRUE(window.Step(1.0 / 60));
  int frames = 0;
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
    ASSERT_TRUE(window.Step(1.0 / 60));
    ++frames;
  }
  EXPECT_LE(frames, 61);
  EXPECT_GE(frames, 30) << "and it does not stall";
  EXPECT_GT(window.frameSecondsPercentile(99), window.frameSecondsPercentile(1) * 0.5);
}

// The default window fits the screen it opens on, title bar and panel included, in the game's
// shape: a 768-pixel laptop screen gets a smaller window; a tall screen the full 540 x 960.
TEST(WindowFittingTest, TheDefaultWindowFitsTheScreen) {
  const struct {
    int screen, width, height;
  } cases[] = {{768, 380, 675}, {900, 454, 807}, {1080, 540, 960}, {2160, 540, 960}, {200, 135, 240}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    const WindowOptions o = WindowFitting(c.screen);
    EXPECT_EQ(o.width, c.width);
    EXPECT_EQ(o.height, c.height);
    EXPECT_LE(o.height + 60, std::max(c.screen, 300)) << "room for a title bar";
  }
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
