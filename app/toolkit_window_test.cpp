// The toolkit scene in its window, under a private X server.

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game_session.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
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
  render::testing::XvfbDisplay& display = render::testing::XvfbDisplay::Shared();
  std::filesystem::path dataDir;
};

TEST_F(ToolkitWindowTest, Explore) {
  ASSERT_TRUE(display.ok()) << display.error();
  GameSession session({dataDir.string(), 1, false, false});
  ASSERT_TRUE(session.Start("toolkit", false));
  render::FrontEnd window(session.runtime(), {540, 960, "test", false});
  for (int k = 0; k < 8; ++k) {
    if (k == 2) engine::Input::SetKey(engine::KeyCode::D, true);
    Steps(window, 1.0);
    window.SaveScreenshot("/tmp/tk/walk" + std::to_string(k) + ".png");
  }
}

}  // namespace
}  // namespace app
