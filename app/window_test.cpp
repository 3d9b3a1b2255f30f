// The game in its window, under a private X server: what a player sees and touches.

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>

#include <filesystem>
#include <set>

#include "app/game_session.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/overlay/canvas_manager.h"
#include "render/front_end.h"
#include "render/testing/xvfb_display.h"

// Mesa's software OpenGL keeps allocations until exit: no leak checks in this program.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace app {
namespace {

class WindowTest : public ::testing::Test {
 public:
  WindowTest() : dataDir(std::filesystem::temp_directory_path() / ("wendlow-window-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dataDir);
  }
  ~WindowTest() override { std::filesystem::remove_all(dataDir); }

  void Steps(render::FrontEnd& w, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) ASSERT_TRUE(w.Step(1.0 / 60));
  }
  // Clicks the centre of a named interface element, as a mouse in the window would.
  void Click(render::FrontEnd& w, const std::string& name) {
    engine::GameObject* o = engine::Scene::Find(name);
    ASSERT_NE(o, nullptr) << name;
    engine::Rect r = o->GetComponent<engine::RectTransform>()->screenRect();
    float x = r.center().x, y = static_cast<float>(w.height()) - r.center().y;
    w.InjectMouse(x, y, true);
    Steps(w, 2.0 / 60);
    w.InjectMouse(x, y, false);
    Steps(w, 2.0 / 60);
  }

  render::testing::XvfbDisplay& display = render::testing::XvfbDisplay::Shared();
  std::filesystem::path dataDir;
};

TEST_F(WindowTest, ScreenshotIsTheWindowSizeAndNotBlank) {
  ASSERT_TRUE(display.ok()) << display.error();
  GameSession session({dataDir.string(), 1, false, false});
  ASSERT_TRUE(session.Start("city", false));
  render::FrontEnd window(session.runtime(), {540, 960, "test", false});
  Steps(window, 3);
  std::string path = (dataDir / "shot.png").string();
  ASSERT_TRUE(window.SaveScreenshot(path));
  sf::Image img;
  ASSERT_TRUE(img.loadFromFile(path));
  EXPECT_EQ(img.getSize(), sf::Vector2u(540, 960));
  std::set<unsigned> colours;
  for (unsigned y = 0; y < 960; y += 7)
    for (unsigned x = 0; x < 540; x += 7) colours.insert(img.getPixel(x, y).toInteger());
  EXPECT_GT(colours.size(), 8u);
}

TEST_F(WindowTest, UpgradeButtonOpensThePanelAndCloseClosesIt) {
  ASSERT_TRUE(display.ok()) << display.error();
  GameSession session({dataDir.string(), 1, false, false});
  ASSERT_TRUE(session.Start("city", false));
  render::FrontEnd window(session.runtime(), {540, 960, "test", false});
  Steps(window, 0.5);
  auto* overlay = engine::Scene::FindObjectOfType<CanvasManager>();
  ASSERT_NE(overlay, nullptr);
  ASSERT_EQ(overlay->upgradePanel->alpha, 0);
  Click(window, "OpenUpgradeButton");
  Steps(window, 0.25);
  EXPECT_FLOAT_EQ(overlay->upgradePanel->alpha, 1);
  Click(window, "CloseUpgradeButton");
  Steps(window, 0.25);
  EXPECT_FLOAT_EQ(overlay->upgradePanel->alpha, 0);
}

}  // namespace
}  // namespace app
