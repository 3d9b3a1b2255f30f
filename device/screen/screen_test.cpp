// The device's overlay and the game's pause, as the popup and the full-screen ads use them.

#include <gtest/gtest.h>

#include "device/screen/game_pause.h"
#include "device/screen/overlay.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace device::screen {
namespace {

// Keeps the pause calls in order, so a test can tell one pause and one resume from a pair for
// every hold.
class PauseRecorder : public engine::Behaviour {
 public:
  std::vector<bool> calls;
  void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

// Records whether the game's Update saw Escape go down.
class EscapeReader : public engine::Behaviour {
 public:
  int seen = 0;
  void Update() override { seen += engine::Input::GetKeyDown(engine::KeyCode::Escape); }
};

class ScreenTest : public engine::testing::EngineTest {
 protected:
  // A full-screen button on an ordinary game canvas, under the overlay.
  engine::Button& GameButton() {
    auto& canvas = Create("GameCanvas");
    canvas.AddComponent<engine::Canvas>();
    auto& button = Create("GameButton", &canvas.transform());
    auto& rect = engine::RectTransform::Of(button);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    button.AddComponent<engine::Image>();
    auto& b = button.AddComponent<engine::Button>();
    b.onClick.Subscribe([this] { ++gameClicks; });
    return b;
  }
  void Press(engine::Vector2 at) {
    engine::EventSystem::current().InjectPointer(1, at, true);
    engine::EventSystem::current().InjectPointer(1, at, false);
    Frame();
  }
  // Needs both frames: the first delivers the key going down, the second lets the release register
  // so that the next call counts as a new press.
  void PressEscape() {
    HoldKey(engine::KeyCode::Escape);
    Frame();
    ReleaseKey(engine::KeyCode::Escape);
    Frame();
  }
  // An empty onEscape still keeps Escape from the game, because OverlayInput takes the key before
  // it looks for a handler.
  static LayerOptions Modal(std::function<void()> onOutsidePress, std::function<void()> onEscape = {}) {
    LayerOptions options;
    options.modal = true;
    options.onOutsidePress = std::move(onOutsidePress);
    options.onEscape = std::move(onEscape);
    return options;
  }
  int gameClicks = 0;
};

TEST_F(ScreenTest, OverlappingHoldsPauseOnceAndTheLastReleaseRestoresTheTimeScale) {
  auto& recorder = Create("Recorder").AddComponent<PauseRecorder>();
  // A scale other than 1 shows that the last release restores the saved value and not a fixed one.
  engine::Time::timeScale = 0.5f;
  auto popup = GamePause::Acquire();
  auto ad = GamePause::Acquire();
  EXPECT_EQ(engine::Time::timeScale, 0);
  EXPECT_EQ(GamePause::holders(), 2);
  const float before = engine::Time::time, realBefore = engine::Time::realtimeSinceStartup;
  Frame(30);
  EXPECT_EQ(engine::Time::time, before) << "game time stands still";
  EXPECT_GT(engine::Time::realtimeSinceStartup, realBefore) << "unscaled time runs on";
  popup.Release();
  popup.Release();  // twice is harmless
  EXPECT_EQ(engine::Time::timeScale, 0) << "the ad still holds the pause";
  // The assignment calls Release on ad before taking over the empty hold, so the count goes from 1
  // to 0 here.
  ad = GamePause::Hold();  // moving over a hold releases it
  EXPECT_EQ(engine::Time::timeScale, 0.5f);
  EXPECT_FALSE(GamePause::isPaused());
  EXPECT_EQ(recorder.calls, (std::vector<bool>{true, false}));
}

TEST_F(ScreenTest, AModalLayerTakesPressesOutsideItsContentAndLetsItsOwnButtonsWork) {
  GameButton();
  int outside = 0, accepted = 0;
  Layer layer = Overlay::Open("Dialog", Modal([&] { ++outside; }));
  // Ok sits under the content, a sibling of the backdrop, so its clicks can't bubble up to
  // onOutsidePress.
  auto& ok = Create("Ok", &layer.content()->transform());
  auto& rect = engine::RectTransform::Of(ok);
  rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.SetSizeDelta({400, 200});
  ok.AddComponent<engine::Image>();
  ok.AddComponent<engine::Button>().onClick.Subscribe([&] { ++accepted; });
  Frame();
  const engine::Vector2 centre = rect.screenRect().center();

  // The content covers this corner too, but it has no Image of its own, so the press falls through
  // to the backdrop.
  Press({20, 20});
  EXPECT_EQ(outside, 1);
  EXPECT_EQ(gameClicks, 0) << "the game under the backdrop gets nothing";
  Press(centre);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(outside, 1) << "a press on the content is not a press outside";

  layer.Close();
  EXPECT_FALSE(layer.isOpen());
  EXPECT_EQ(layer.content(), nullptr);
  // No frame runs between Close and this press, so it gets through because Close deactivates the
  // layer, not because the object has been destroyed.
  Press({20, 20});
  EXPECT_EQ(gameClicks, 1) << "closed at once: the game is pressed again";
}

TEST_F(ScreenTest, EscapeGoesToTheTopmostModalLayerBeforeTheGame) {
  auto& reader = Create("Reader").AddComponent<EscapeReader>();
  std::vector<std::string> escapes;
  Layer lower = Overlay::Open("Lower", Modal({}, [&] { escapes.push_back("lower"); }));
  // Opened between the two modal layers, it counts in OpenLayers, but the search for the topmost
  // modal layer passes over it.
  Layer banner = Overlay::Open("Banner");  // not modal: takes nothing
  Layer upper = Overlay::Open("Upper", Modal({}, [&] { escapes.push_back("upper"); }));
  EXPECT_EQ(Overlay::OpenLayers().size(), 3u);

  PressEscape();
  EXPECT_EQ(escapes, (std::vector<std::string>{"upper"}));
  EXPECT_EQ(reader.seen, 0);
  // Close sets the closed flag at once, so OpenLayers already leaves this layer out on the next
  // frame and lower becomes the topmost modal one.
  upper.Close();
  PressEscape();
  EXPECT_EQ(escapes, (std::vector<std::string>{"upper", "lower"}));
  EXPECT_EQ(reader.seen, 0);
  lower.Close();
  EXPECT_FALSE(Overlay::HasModalLayer());
  PressEscape();
  // Exactly 1: the frame with the key down counts, the frame after the release doesn't.
  EXPECT_EQ(reader.seen, 1) << "with no modal layer open the game has Escape";
  EXPECT_TRUE(banner.isOpen());
}

}  // namespace
}  // namespace device::screen
