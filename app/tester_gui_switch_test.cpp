// The tester overlay in the running game: made only when the remote configuration switches it on,
// and opened by the corner path.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/math/vector2.h"
#include "sdk/tester_gui/tester_gui.h"

namespace app {
namespace {

using Talvex::Zeph::TesterGUI;

class TesterGuiSwitch : public ::testing::Test {
 public:
  TesterGuiSwitch()
      : dataDir(std::filesystem::temp_directory_path() / ("wendlow-tester-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
  }
  ~TesterGuiSwitch() override { std::filesystem::remove_all(dataDir); }

  // Runs the city for `seconds` with the given remote values (a JSON object's members).
  void Run(GameSession& session, double seconds) {
    ASSERT_TRUE(session.Start("city", false));
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) session.runtime().Frame();
  }
  void WriteDevice(const std::string& remoteValues) {
    std::ofstream(dataDir / "device.json")
        << R"({"privacy_popup": {"answer": "accept", "after_seconds": 0}, "remote_config": {"values": {)"
        << remoteValues << "}}}";
  }
  std::filesystem::path dataDir;
};

TEST_F(TesterGuiSwitch, TheRemoteSwitchMakesTheOverlayAndTheCornerPathOpensIt) {
  WriteDevice(R"("TESTER_GUI_ON": "TRUE")");
  GameSession session({.dataDir = dataDir.string(), .seed = 1, .headless = true, .promoUrl = "none"});
  Run(session, 5);
  TesterGUI* gui = TesterGUI::Instance;
  ASSERT_NE(gui, nullptr) << "made after the successful remote load";
  EXPECT_EQ(gui->gameObject().name(), "TesterGUI");
  EXPECT_TRUE(gui->Hidden);
  // Bottom-left, bottom-right, top-right, top-left, bottom-right in one drag (540 x 960 screen).
  const std::vector<engine::Vector2> path = {{50, 50}, {500, 50}, {500, 900}, {50, 900}, {500, 50}};
  engine::Input::SetMousePosition(path.front());
  engine::Input::SetMouseButton(0, true);
  session.runtime().Frame();
  for (std::size_t i = 1; i < path.size(); ++i) {
    engine::Input::SetMousePosition(path[i]);
    session.runtime().Frame();
  }
  engine::Input::SetMouseButton(0, false);
  session.runtime().Frame();
  EXPECT_FALSE(gui->Hidden);
  EXPECT_TRUE(gui->isDrawn());
}

TEST_F(TesterGuiSwitch, WithoutTheSwitchThereIsNoOverlay) {
  WriteDevice(R"("TESTER_GUI_ON": "true")");  // only exactly "TRUE" switches it on
  GameSession session({.dataDir = dataDir.string(), .seed = 1, .headless = true, .promoUrl = "none"});
  Run(session, 5);
  EXPECT_EQ(TesterGUI::Instance, nullptr);
  EXPECT_EQ(engine::Scene::Find("TesterGUI"), nullptr);
}

}  // namespace
}  // namespace app
