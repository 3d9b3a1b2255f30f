#include "sdk/tester_gui/tester_gui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/button.h"
#include "engine/ui/screen_space.h"
#include "sdk/zeph_sdk.h"

namespace {

using engine::Vector2;
using Talvex::Zeph::TesterGUI;

// The default screen is 540 x 960; the corner regions are 108 px wide and 192 px high.
const Vector2 kTL{50, 900}, kTR{500, 900}, kBL{50, 50}, kBR{500, 50}, kMiddle{270, 480};

class TesterGuiTest : public engine::testing::EngineTest {
 protected:
  TesterGUI& Make(const std::string& sequence = "BL;BR;TR;TL;BR;") {
    engine::GameObject& object = Create("TesterGUI");
    TesterGUI& gui = object.AddComponent<TesterGUI>();
    gui.Sequence = sequence;
    Frame();  // the first frame parses the path
    return gui;
  }
  // Presses the left button at the first point, drags through the others, releases.
  void Drag(const std::vector<Vector2>& path) {
    engine::Input::SetMousePosition(path.front());
    engine::Input::SetMouseButton(0, true);
    Frame();
    for (std::size_t i = 1; i < path.size(); ++i) {
      engine::Input::SetMousePosition(path[i]);
      Frame();
    }
    engine::Input::SetMouseButton(0, false);
    Frame();
  }
};

TEST_F(TesterGuiTest, SequenceTextsAreNormalisedToTheStandardCodes) {
  EXPECT_EQ(TesterGUI::NormalizeSequence("ul;dl;dr;ur;"), "TL;BL;BR;TR;");
  EXPECT_EQ(TesterGUI::NormalizeSequence("tl;Br"), "TL;BR;");
  TesterGUI& gui = Make("ul;dl;dr;ur;ul;");
  EXPECT_EQ(gui.sequenceArray, (std::vector<std::string>{"TL", "BL", "BR", "TR", "TL"}));
}

TEST_F(TesterGuiTest, CornerRegionsAreTestedInOrderWithInclusiveLimits) {
  TesterGUI& gui = Make();
  struct Case {
    Vector2 point;
    TesterGUI::ScreenCorner corner;
  } cases[] = {
      {kTL, TesterGUI::ScreenCorner::TopLeft},     {kTR, TesterGUI::ScreenCorner::TopRight},
      {kBL, TesterGUI::ScreenCorner::BottomLeft},  {kBR, TesterGUI::ScreenCorner::BottomRight},
      {kMiddle, TesterGUI::ScreenCorner::None},    {{108, 768}, TesterGUI::ScreenCorner::TopLeft},
      {{109, 768}, TesterGUI::ScreenCorner::None}, {{432, 192}, TesterGUI::ScreenCorner::BottomRight},
      {{270, 900}, TesterGUI::ScreenCorner::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
    EXPECT_EQ(gui.GetCorner(c.point), c.corner);
  }
}

TEST_F(TesterGuiTest, BadSequencesAreLoggedAndNeverUnlock) {
  struct Case {
    const char* sequence;
    const char* error;
  } cases[] = {
      {"XX;YY;", "Sequence is empty! You must enter a sequence!"},
      {"BL;XX;BR;", "Sequence is invalid. Not possible to unlock screen with this sequence."},
      {"BL;BR;TR;TL;BRX", "Sequence is invalid. Not possible to unlock screen with this sequence."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sequence);
    log().Clear();
    TesterGUI& gui = Make(c.sequence);
    EXPECT_TRUE(log().Contains(c.error));
    EXPECT_TRUE(gui.sequenceArray.empty());
    Drag({kBL, kBR, kTR, kTL, kBR});
    EXPECT_TRUE(gui.Hidden);
    engine::Destroy(&gui.gameObject());
    Frame();
  }
}

TEST_F(TesterGuiTest, TheCornerPathInOneTouchOpensAndAgainCloses) {
  TesterGUI& gui = Make();
  ASSERT_TRUE(gui.Hidden);
  EXPECT_FALSE(gui.isDrawn());
  // Extra corners before the path, and passes through the middle between corners.
  Drag({kTL, kMiddle, kBL, kMiddle, kBR, kTR, kMiddle, kTL, kBR});
  EXPECT_FALSE(gui.Hidden);
  EXPECT_TRUE(gui.isDrawn());
  EXPECT_TRUE(gui.initialized);
  Drag({kBL, kBR, kTR, kTL, kBR});
  EXPECT_TRUE(gui.Hidden);
  EXPECT_FALSE(gui.isDrawn());
}

TEST_F(TesterGuiTest, AWrongCornerOrALiftedFingerKeepsItClosed) {
  TesterGUI& gui = Make();
  // A wrong corner in the middle of the path: the newest five codes do not spell it.
  Drag({kBL, kBR, kTL, kTR, kTL, kBR});
  EXPECT_TRUE(gui.Hidden);
  // The right corners, but the finger lifted after the second: each touch starts afresh.
  Drag({kBL, kBR});
  Drag({kTR, kTL, kBR});
  EXPECT_TRUE(gui.Hidden);
  // Leaving a corner for the middle and coming back enters it twice.
  Drag({kBL, kBR, kMiddle, kBR, kTR, kTL, kBR});
  EXPECT_TRUE(gui.Hidden);
}

TEST_F(TesterGuiTest, KeyAToggles) {
  TesterGUI& gui = Make();
  HoldKey(engine::KeyCode::A);
  Frame();
  ReleaseKey(engine::KeyCode::A);
  Frame();
  EXPECT_FALSE(gui.Hidden);
  HoldKey(engine::KeyCode::A);
  Frame();
  ReleaseKey(engine::KeyCode::A);
  EXPECT_TRUE(gui.Hidden);
}

TEST_F(TesterGuiTest, ASecondOverlayDestroysItself) {
  TesterGUI& first = Make();
  engine::GameObject& second = Create("Second");
  second.AddComponent<TesterGUI>();
  Frame(2);
  EXPECT_EQ(TesterGUI::Instance, &first);
  EXPECT_EQ(engine::Scene::Find("Second"), nullptr);
}

}  // namespace

namespace {

class TesterGuiPanelTest : public TesterGuiTest {};

TEST_F(TesterGuiPanelTest, ShownItLogsEverySdkEventAndItsGridHasElevenButtons) {
  TesterGUI& gui = Make();
  Talvex::Zeph::ZephSDK::VideoSuccessEvent.Raise();
  EXPECT_FALSE(log().Contains("TestZephSDK :: VideoSuccessEvent"));  // not yet initialised
  gui.ShowTesterGUI();
  gui.ShowTesterGUI();  // initialised once: one line per event
  Talvex::Zeph::ZephSDK::VideoSuccessEvent.Raise();
  Talvex::Zeph::ZephSDK::LoggedOutGC.Raise();
  EXPECT_EQ(log().Count("TestZephSDK :: VideoSuccessEvent"), 1);
  EXPECT_EQ(log().Count("TestZephSDK :: LoggedOutGC event"), 1);
  std::vector<engine::Button*> buttons = gui.gameObject().GetComponentsInChildren<engine::Button>();
  EXPECT_EQ(buttons.size(), 11u);
  // "Exit Tester Mode" hides it.
  engine::GameObject* exit = engine::Scene::Find("TesterButton Exit Tester Mode");
  ASSERT_NE(exit, nullptr);
  exit->GetComponent<engine::Button>()->Click();
  EXPECT_TRUE(gui.Hidden);
  EXPECT_FALSE(exit->activeInHierarchy());
}

}  // namespace
