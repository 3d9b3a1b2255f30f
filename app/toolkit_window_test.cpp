// The toolkit scene in its window, under a private X server: what it draws.

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game_session.h"
#include "engine/core/scene.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/renderer.h"
#include "render/front_end.h"
#include "render/testing/xvfb_display.h"

namespace app {
namespace {

class ToolkitWindowTest : public ::testing::Test {
 public:
  ToolkitWindowTest()
      : dataDir(std::filesystem::temp_directory_path() /
                ("wendlow-toolkit-window-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dataDir);
  }
  ~ToolkitWindowTest() override { std::filesystem::remove_all(dataDir); }

  void Steps(render::FrontEnd& w, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) ASSERT_TRUE(w.Step(1.0 / 60));
  }
  // The colour on screen where a world point appears.
  static sf::Color At(const sf::Image& img, engine::Vector3 world) {
    engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
    return img.getPixel(static_cast<unsigned>(s.x), static_cast<unsigned>(img.getSize().y - s.y));
  }
  // The scene is lit: a face shows its colour at some brightness k (the light on it), so each
  // channel is the colour's times the same k, within a few steps.
  static bool Lit(sf::Color got, engine::Color want) {
    const float sum = want.r + want.g + want.b;
    if (sum <= 0) return got.r + got.g + got.b < 20;
    const float k = (got.r + got.g + got.b) / (255.0f * sum);
    auto off = [&](int channel, float w) { return std::abs(channel - w * k * 255.0f); };
    return k > 0.3f && off(got.r, want.r) <= 12 && off(got.g, want.g) <= 12 && off(got.b, want.b) <= 12;
  }
  static int Brightness(sf::Color c) { return c.r + c.g + c.b; }

  render::testing::XvfbDisplay& display = render::testing::XvfbDisplay::Shared();
  std::filesystem::path dataDir;
};

TEST_F(ToolkitWindowTest, TheScreenshotShowsTheCharacterOnThePlatforms) {
  ASSERT_TRUE(display.ok()) << display.error();
  GameSession session({dataDir.string(), 1, false, false});
  ASSERT_TRUE(session.Start("toolkit", false));
  render::FrontEnd window(session.runtime(), {540, 960, "test", false});
  Steps(window, 3);
  std::string path = (dataDir / "toolkit.png").string();
  ASSERT_TRUE(window.SaveScreenshot(path));
  sf::Image img;
  ASSERT_TRUE(img.loadFromFile(path));

  // The character's chest, in its shirt colour, where the camera shows its spine.
  engine::Transform* slaveHips = engine::Scene::Find("Slave")->transform().children().at(0);
  engine::Transform* chest = slaveHips->children().at(0);
  ASSERT_EQ(chest->gameObject().name(), "Spine");
  auto* shirt = chest->GetComponent<engine::Renderer>();
  EXPECT_TRUE(Lit(At(img, chest->TransformPoint(shirt->center)), shirt->color)) << "the character is drawn";

  // The first platform's top, in its colour, beside the character.
  engine::Transform* first = engine::Scene::Find("LevelGenerator")->transform().children().at(0);
  auto* ground = first->GetComponent<engine::Renderer>();
  const sf::Color top = At(img, first->TransformPoint({1.6f, 0, -1.2f}));
  EXPECT_TRUE(Lit(top, ground->color)) << "the platform is drawn";
  // And its front face, in the shade, below the top.
  const sf::Color front = At(img, first->TransformPoint({1.6f, -0.25f, -1.5f}));
  EXPECT_TRUE(Lit(front, ground->color));
  EXPECT_LT(Brightness(front), Brightness(top));
}

}  // namespace
}  // namespace app
