// The game in its window, under a private X server: what a player sees and touches.

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/game_session.h"
#include "device/device.h"
#include "device/screen/overlay.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/graphics/camera.h"
#include "engine/settings/stored_settings.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/bridges/mediation_sdk.h"
#include "framework/bridges/outside_sdks.h"
#include "game/overlay/canvas_manager.h"
#include "game/progress/character.h"
#include "render/front_end.h"
#include "render/testing/xvfb_display.h"

// Mesa's software OpenGL keeps allocations until exit: no leak checks in this program.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace app {
namespace {

// Each test gets a fresh data folder, and builds a GameSession on it before a FrontEnd on the
// session's runtime. Keep that order of declaration: locals are destroyed in reverse, so the
// window goes before the session whose runtime it was given. Tests then step frames, inject mouse
// input, and check either live scene objects or pixels of a saved screenshot.
class WindowTest : public ::testing::Test {
 public:
  // The process id in the folder name keeps test processes running at the same time apart. The
  // folder is removed first because an earlier process with the same id may have left one behind.
  WindowTest()
      : dataDir(std::filesystem::temp_directory_path() / ("wendlow-window-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dataDir);
    // A new game asks for consent first; here the device accepts as soon as the popup shows.
    std::filesystem::create_directories(dataDir);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a test body can start a session on the folder.
    std::ofstream(dataDir / "device.json")
        << R"({"privacy_popup": {"answer": "accept", "after_seconds": 0}})";
  }
  ~WindowTest() override { std::filesystem::remove_all(dataDir); }

  // Game time is counted in fixed frames of 1/60 s, not by the clock. The added 0.5 rounds to the
  // nearest frame, so 2.0 / 60 gives 2 frames and 0.25 gives 15, even if the product falls
  // slightly below a whole number.
  void Steps(render::FrontEnd& w, double seconds) {
    // A fatal assertion returns from this helper alone: the failure is recorded, but the calling
    // test goes on.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) ASSERT_TRUE(w.Step(1.0 / 60));
  }
  // Runs the window until the start-up's privacy popup has been answered and closed.
  void SettleConsent(render::FrontEnd& w) {
    // Both conditions are needed: the stored answer shows that consent was taken, and the missing
    // modal layer shows that nothing covers the game or takes its clicks any more.
    auto settled = [] {
      return engine::StoredSettings::GetInt("consent_status_PrivacyPolicy") == 1 &&
             !device::screen::Overlay::HasModalLayer();
    };
    // Waits at most 300 frames, 5 s of game time. The condition is tested before each step, so no
    // frame runs if consent is already settled.
    for (int i = 0; i < 300 && !settled(); ++i) ASSERT_TRUE(w.Step(1.0 / 60));
    ASSERT_TRUE(settled()) << "the popup was answered";
  }
  // Clicks the centre of a named interface element, as a mouse in the window would.
  void Click(render::FrontEnd& w, const std::string& name) {
    engine::GameObject* o = engine::Scene::Find(name);
    ASSERT_NE(o, nullptr) << name;
    // The rect is read at the moment of the click, so a layout changed by an earlier resize is
    // taken into account.
    engine::Rect r = o->GetComponent<engine::RectTransform>()->screenRect();
    float x = static_cast<float>(w.areaLeft()) + r.center().x;
    // Interface rects count y upwards from the bottom of the game's area, while mouse positions
    // count downwards from the top of the window. The bottom edge of the area is therefore areaTop
    // + height, and y is subtracted from it.
    float y = static_cast<float>(w.areaTop() + w.height()) - r.center().y;
    w.InjectMouse(x, y, true);
    // Press and release are separated by two frames so that the game sees the button held, and two
    // more frames let it react to the release.
    Steps(w, 2.0 / 60);
    w.InjectMouse(x, y, false);
    Steps(w, 2.0 / 60);
  }

  // What the window shows now.
  sf::Image Shot(render::FrontEnd& w, const std::string& name = "shot.png") {
    std::string path = (dataDir / name).string();
    // EXPECT is used because the ASSERT macros need a function returning void. After a failed save
    // or load the caller still receives an image, possibly an empty one.
    EXPECT_TRUE(w.SaveScreenshot(path));
    sf::Image img;
    EXPECT_TRUE(img.loadFromFile(path));
    return img;
  }
  // The window pixel showing a point of the game's area (screen point, origin bottom left).
  static sf::Color Pixel(const sf::Image& img, const render::FrontEnd& w, engine::Vector2 screen) {
    // The point must fall inside the image, as getPixel does not check its coordinates. With the
    // area filling a 960-pixel-high window, y = 1 reads row 959, the last one, while y = 0 would
    // give row 960, just past the end.
    return img.getPixel(static_cast<unsigned>(static_cast<float>(w.areaLeft()) + screen.x),
                        static_cast<unsigned>(static_cast<float>(w.areaTop() + w.height()) - screen.y));
  }

  render::testing::XvfbDisplay& display = render::testing::XvfbDisplay::Shared();
  std::filesystem::path dataDir;
};

// Consent is not settled here, since any drawn content will do for this check.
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
  // Sampling each seventh pixel in both directions reads 138 rows of 78 pixels, 10,764 in all,
  // instead of the full 518,400. A blank window would yield a single colour.
  for (unsigned y = 0; y < 960; y += 7)
    for (unsigned x = 0; x < 540; x += 7) colours.insert(img.getPixel(x, y).toInteger());
  EXPECT_GT(colours.size(), 8u);
}

// The bus's roof is drawn where the main camera projects it, seen at an angle and from the top.
TEST_F(WindowTest, TheBusIsDrawnWhereTheCameraPutsItInBothViews) {
  ASSERT_TRUE(display.ok()) << display.error();
  // Both passes use the same data folder, so the second starts on what the first one left there.
  // Session and window are made anew in each pass.
  for (bool top : {false, true}) {
    SCOPED_TRACE(top ? "from the top" : "at an angle");
    GameSession session({dataDir.string(), 1, false, false, top});
    ASSERT_TRUE(session.Start("city", false));
    render::FrontEnd window(session.runtime(), {540, 960, "test", false});
    SettleConsent(window);
    Steps(window, 1);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->orthographic, top);
    engine::GameObject* bus = engine::Scene::FindWithTag("Player");
    ASSERT_NE(bus, nullptr);
    // The point is given in the bus's own space, so it stays on the roof whichever way the bus has
    // turned or moved.
    const engine::Vector3 roof = bus->transform().TransformPoint({0, 3.1f, 0.3f});
    const engine::Vector3 at = camera->WorldToScreenPoint(roof);
    // The pixel read below needs a point within the width of the window; a bus out of view should
    // fail here and not as a wrong colour.
    ASSERT_GT(at.x, 0);
    ASSERT_LT(at.x, 540);
    const sf::Color c = Pixel(Shot(window), window, {at.x, at.y});
    EXPECT_GT(c.r, 150) << "yellow: " << int(c.r) << " " << int(c.g) << " " << int(c.b);
    EXPECT_GT(c.g, 100);
    // Blue is compared with red so that bright greys do not pass as yellow: (230, 180, 40) passes
    // because 40 is below 150, while (200, 200, 200) fails because 200 is not below 120.
    EXPECT_LT(c.b, c.r - 80);
    // And the ground a bus length beside it is not the bus.
    const engine::Vector3 beside = camera->WorldToScreenPoint(bus->transform().TransformPoint({6, 0, 0}));
    // Without this check, a screen that was yellow all over would satisfy the roof test.
    const sf::Color g = Pixel(Shot(window), window, {beside.x, beside.y});
    EXPECT_FALSE(g.r > 150 && g.g > 100 && g.b < g.r - 80) << "not yellow beside the bus";
  }
}

// After a resize to a landscape window the game keeps its shape between bars, and a click on a
// button where it is drawn reaches it.
TEST_F(WindowTest, ButtonsTakeClicksWhereTheyAreDrawnAfterAResize) {
  ASSERT_TRUE(display.ok()) << display.error();
  GameSession session({dataDir.string(), 1, false, false});
  ASSERT_TRUE(session.Start("city", false));
  render::FrontEnd window(session.runtime(), {540, 960, "test", false});
  SettleConsent(window);
  window.Resize(900, 700);
  // Thirty frames for the new size to reach the layout before sizes and rects are read.
  Steps(window, 0.5);
  ASSERT_EQ(window.windowWidth(), 900);
  ASSERT_EQ(window.windowHeight(), 700);
  EXPECT_EQ(window.height(), 700);
  // The height fills the window, and the width follows from it: 700 * 540 / 960 = 393.75, rounded
  // to 394. The remaining 506 columns are split evenly, which puts the left edge at 253.
  EXPECT_EQ(window.width(), 394) << "the aspect of 540 x 960";
  EXPECT_EQ(window.areaLeft(), 253);
  auto* overlay = engine::Scene::FindObjectOfType<CanvasManager>();
  ASSERT_NE(overlay, nullptr);
  engine::Rect r =
      engine::Scene::Find("OpenUpgradeButton")->GetComponent<engine::RectTransform>()->screenRect();
  EXPECT_LE(r.xMax(), 394.5f) << "laid out inside the game's area";
  const sf::Image img = Shot(window);
  // Samples four fifths of the way across the button (0.5 + 0.3 of its width), away from the
  // centre.
  const sf::Color drawn = Pixel(img, window, {r.center().x + r.width * 0.3f, r.center().y});
  EXPECT_GT(drawn.b, drawn.r + 60) << "the blue button is drawn where its rect is";
  // This is a raw window pixel, not one converted by Pixel: column 100 lies left of the game's
  // area, which begins at 253.
  const sf::Color bar = img.getPixel(100, 350);
  EXPECT_LT(bar.r + bar.g + bar.b, 30) << "a black bar beside the game";
  Click(window, "OpenUpgradeButton");
  Steps(window, 0.25);
  // The comparison is for full opacity, so any fade must have finished within the frames of the
  // click and the 15 after it.
  EXPECT_FLOAT_EQ(overlay->upgradePanel->alpha, 1);
  Click(window, "CloseUpgradeButton");
  Steps(window, 0.25);
  EXPECT_FLOAT_EQ(overlay->upgradePanel->alpha, 0);
}

// The bus's seat bar (a label that follows the bus) lies under an open upgrade panel.
TEST_F(WindowTest, WorldLabelsStayUnderAnOpenModalPanel) {
  ASSERT_TRUE(display.ok()) << display.error();
  GameSession session({dataDir.string(), 1, false, false});
  ASSERT_TRUE(session.Start("city", false));
  render::FrontEnd window(session.runtime(), {540, 960, "test", false});
  SettleConsent(window);
  Steps(window, 0.5);
  engine::GameObject* fill = engine::Scene::Find("SeatFill");
  ASSERT_NE(fill, nullptr);
  Click(window, "OpenUpgradeButton");
  Steps(window, 0.5);
  // A full yellow bar, where the panel covers it.
  fill->GetComponent<engine::Image>()->fillAmount = 1;
  // The changed fill has to go through a drawn frame before a screenshot can show it.
  Steps(window, 2.0 / 60);
  engine::Rect bar = fill->GetComponent<engine::RectTransform>()->screenRect();
  engine::Rect panel =
      engine::Scene::Find("UpgradePanel")->GetComponent<engine::RectTransform>()->screenRect();
  // If the bar lay outside the panel, the colour check below would say nothing about which of the
  // two is drawn on top.
  ASSERT_TRUE(panel.Contains(bar.center())) << "the bar lies within the panel";
  // A quarter of the way along is well inside the filled part of a full bar, so yellow would show
  // here if the bar were on top.
  const sf::Color c = Pixel(Shot(window), window, {bar.x + bar.width * 0.25f, bar.center().y});
  EXPECT_FALSE(c.r > 150 && c.g > 120 && c.b < 100)
      << "the bar's yellow is hidden: " << int(c.r) << " " << int(c.g) << " " << int(c.b);
}

// Sixty seconds of the road scene as the autoplay runs it (the car drives on by itself): the car
// stays on the asphalt, upright, and moves down the road.
TEST_F(WindowTest, TheRoadScenesCarStaysOnTheRoadForAMinute) {
  ASSERT_TRUE(display.ok()) << display.error();
  GameSession session({dataDir.string(), 1, false, false});
  ASSERT_TRUE(session.Start("road", false));
  // No pixels are read in this test, so a window of half the usual width and height is enough; the
  // aspect stays the same.
  render::FrontEnd window(session.runtime(), {270, 480, "test", false});
  Steps(window, 0.2);
  engine::GameObject* car = engine::Scene::FindWithTag("Player");
  ASSERT_NE(car, nullptr);
  const float startZ = car->transform().position().z;
  // The car is checked once per simulated second, over 3,600 frames in all. The first failed check
  // ends the test, and the trace gives the second and position.
  for (int second = 1; second <= 60; ++second) {
    Steps(window, 1);
    const engine::Vector3 p = car->transform().position();
    SCOPED_TRACE("after " + std::to_string(second) + " s at " + std::to_string(p.x) + ", " +
                 std::to_string(p.y));
    ASSERT_LT(std::abs(p.x), 4.0f) << "on the asphalt";
    ASSERT_GT(p.y, -0.5f) << "not fallen";
    // The y part of a unit up vector is the cosine of the tilt, so 0.9 allows the car to lean
    // about 25 degrees.
    ASSERT_GT(car->transform().up().y, 0.9f) << "upright";
  }
  // 100 units in 60 s is an average of under 2 units per second, so this shows that the car kept
  // travelling without fixing its speed.
  EXPECT_GT(car->transform().position().z, startZ + 100);
}

TEST_F(WindowTest, UpgradeButtonOpensThePanelAndCloseClosesIt) {
  ASSERT_TRUE(display.ok()) << display.error();
  GameSession session({dataDir.string(), 1, false, false});
  ASSERT_TRUE(session.Start("city", false));
  render::FrontEnd window(session.runtime(), {540, 960, "test", false});
  SettleConsent(window);
  Steps(window, 0.5);
  auto* overlay = engine::Scene::FindObjectOfType<CanvasManager>();
  ASSERT_NE(overlay, nullptr);
  // The panel must start hidden, or finding it opaque after the click would not prove that the
  // click opened it.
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

namespace app {
namespace {

TEST_F(WindowTest, MoneyLabelChangesOnScreenOnceTheAutoplayHasDelivered) {
  ASSERT_TRUE(display.ok()) << display.error();
  GameSession session({dataDir.string(), 1, false, false});
  ASSERT_TRUE(session.Start("city", false));
  render::FrontEnd window(session.runtime(), {540, 960, "test", false});
  Steps(window, 0.2);
  ASSERT_NE(session.EnableAutoplay(), nullptr);
  engine::GameObject* label = engine::Scene::Find("MoneyText");
  ASSERT_NE(label, nullptr);
  // The rectangle is taken once and used for both screenshots, so the same pixels are compared
  // even if the label is laid out differently later.
  engine::Rect r = label->GetComponent<engine::RectTransform>()->screenRect();
  auto shot = [&] {
    std::string path = (dataDir / "money.png").string();
    EXPECT_TRUE(window.SaveScreenshot(path));
    sf::Image img;
    EXPECT_TRUE(img.loadFromFile(path));
    return img;
  };
  // Image rows run downwards, so the label's top row comes from its upper edge: a yMax of 940
  // gives row 20. No area offset is added, which relies on the game filling the whole 540 x 960
  // window.
  unsigned x = static_cast<unsigned>(r.x), y = static_cast<unsigned>(960 - r.yMax());
  unsigned w = static_cast<unsigned>(r.width), h = static_cast<unsigned>(r.height);
  sf::Image before = shot();
  Steps(window, 40);
  // Checked before the pixels, so that a run in which nothing was earned is told apart from a
  // label that was not redrawn.
  ASSERT_GT(Character::Instance->myMoney, 0) << "the autoplay delivered";
  sf::Image after = shot();
  int changed = 0;
  // Each differing pixel adds one to the count. More than 20 are required, so a few stray pixels
  // do not pass for a new amount.
  for (unsigned yy = y; yy < y + h; ++yy)
    for (unsigned xx = x; xx < x + w; ++xx) changed += before.getPixel(xx, yy) != after.getPixel(xx, yy);
  EXPECT_GT(changed, 20) << "the money label's pixels show the new amount";
}

TEST_F(WindowTest, JoystickDraggedRightMovesTheBusTowardsMinusX) {
  ASSERT_TRUE(display.ok()) << display.error();
  GameSession session({dataDir.string(), 1, false, false});
  ASSERT_TRUE(session.Start("city", false));
  render::FrontEnd window(session.runtime(), {540, 960, "test", false});
  SettleConsent(window);
  Steps(window, 0.5);
  engine::GameObject* bus = engine::Scene::FindWithTag("Player");
  ASSERT_NE(bus, nullptr);
  engine::Rect stick = engine::Scene::Find("Joystick")->GetComponent<engine::RectTransform>()->screenRect();
  float cx = stick.center().x, cy = 960 - stick.center().y;
  float startX = bus->transform().position().x;
  window.InjectMouse(cx, cy, true);
  Steps(window, 2.0 / 60);
  // The pointer moves 8 pixels per frame with the button held, ending 80 pixels to the right after
  // ten frames, so the joystick receives a drag and not a single jump.
  for (int i = 1; i <= 10; ++i) {
    window.InjectMouse(cx + 8.0f * i, cy, true);
    Steps(window, 1.0 / 60);
  }
  // The stick is held over for 60 frames to give the bus time to cover the distance checked below;
  // the release then happens at the same 80-pixel offset.
  Steps(window, 1.0);
  window.InjectMouse(cx + 80, cy, false);
  Steps(window, 2.0 / 60);
  EXPECT_LT(bus->transform().position().x, startX - 1.0f) << "screen right is world -x";
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// The player's side of consent: a plain play on a new game shows the privacy popup until the
// player accepts it; the next start asks nothing.
TEST_F(WindowTest, APlainPlayShowsThePrivacyPopupUntilThePlayerAcceptsAndTheNextStartAsksNothing) {
  ASSERT_TRUE(display.ok()) << display.error();
  std::filesystem::remove(dataDir / "device.json");  // the shipped device: the popup is the player's
  // This setting outlives the test body, so the guard below switches it back in its destructor,
  // which also runs when a failed ASSERT returns early.
  device::UsePlayerAnswers(true);
  struct Reset {
    ~Reset() { device::UsePlayerAnswers(false); }
  } reset;
  const std::string callLog = (dataDir / "device" / "calls.jsonl").string();
  {
    // The inner scope ends the first session and its window before the second session starts on
    // the same folder.
    GameSession session({dataDir.string(), 1, false, false});
    ASSERT_TRUE(session.Start("city", true));
    render::FrontEnd window(session.runtime(), {540, 960, "test", false});
    Steps(window, 4);  // the device would have accepted after 2 s; the player has not
    ASSERT_TRUE(device::screen::Overlay::HasModalLayer());
    EXPECT_EQ(engine::Time::timeScale, 0) << "the game waits under the popup";

    // Drawn: the panel and the accept button's green, over the dimmed game.
    engine::Rect accept =
        engine::Scene::Find("PrivacyPopupAcceptButton")->GetComponent<engine::RectTransform>()->screenRect();
    std::string path = (dataDir / "popup.png").string();
    ASSERT_TRUE(window.SaveScreenshot(path));
    sf::Image shot;
    ASSERT_TRUE(shot.loadFromFile(path));
    // The rect's y is its lower edge, so this reads 8 pixels inside the bottom left corner: with
    // accept.y at 300, row 960 - 300 - 8 = 652.
    sf::Color button =
        shot.getPixel(static_cast<unsigned>(accept.x + 8), static_cast<unsigned>(960 - accept.y - 8));
    EXPECT_GT(button.g, button.r + 40) << "green accept button";
    // Reads the panel in the middle column, 30 pixels above the button's upper edge.
    sf::Color panel = shot.getPixel(270, static_cast<unsigned>(960 - accept.yMax() - 30));
    EXPECT_GT(panel.r, 220) << "light panel";

    Click(window, "PrivacyPopupAcceptButton");
    Steps(window, 0.25);
    EXPECT_FALSE(device::screen::Overlay::HasModalLayer());
    EXPECT_EQ(engine::Time::timeScale, 1);
    // One click on accept must store all four consents.
    for (const char* type : {"PrivacyPolicy", "Analytics", "Profiling", "Over16YearsOld"})
      EXPECT_EQ(engine::StoredSettings::GetInt(std::string("consent_status_") + type), 1) << type;
  }
  {
    GameSession session({dataDir.string(), 1, false, false});
    ASSERT_TRUE(session.Start("city", true));
    render::FrontEnd window(session.runtime(), {540, 960, "test", false});
    // The check follows each of the 180 frames, 3 s in all, so a popup that appeared briefly and
    // closed again would be caught too.
    for (int i = 0; i < 180; ++i) {
      ASSERT_TRUE(window.Step(1.0 / 60));
      ASSERT_FALSE(device::screen::Overlay::HasModalLayer()) << "frame " << i;
    }
  }
  std::ifstream in(callLog);
  int shows = 0;
  // Counts lines that contain the call's name. Both sessions ran on this folder, so exactly one
  // means that the first start showed the popup and the second did not; a log that cannot be
  // opened gives 0 and fails.
  for (std::string line; std::getline(in, line);)
    shows += line.find("ShowTosAndPrivacyPolicyPopup") != std::string::npos;
  EXPECT_EQ(shows, 1);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// A full-screen ad of the device's ad network in the window: its face, countdown and close button
// drawn over the paused game, and closed by the player's click on the button.
TEST_F(WindowTest, AFullScreenAdIsDrawnOverThePausedGameAndThePlayerClosesIt) {
  ASSERT_TRUE(display.ok()) << display.error();
  GameSession session({dataDir.string(), 1, false, false});
  ASSERT_TRUE(session.Start("city", false));
  render::FrontEnd window(session.runtime(), {540, 960, "test", false});
  SettleConsent(window);
  // Switched on after consent is settled: SettleConsent depends on the device giving the answer
  // from device.json, whereas with player answers the popup would wait for a click.
  device::UsePlayerAnswers(true);
  struct Reset {
    ~Reset() { device::UsePlayerAnswers(false); }
  } reset;

  auto sdk = Quorvex::Bridges::OutsideSdks::Get<Quorvex::Bridges::IMediationSdk>();
  ASSERT_NE(sdk, nullptr);
  int hidden = 0;
  // Counting the events, instead of setting a flag, lets the final check also fail if the ad is
  // reported hidden twice.
  sdk->OnRewardedAdHidden.Subscribe(
      [&](const std::string&, const Quorvex::Bridges::MediationAdInfo&) { ++hidden; });
  // Up to 600 frames, 10 s of game time, are allowed for starting the SDK, and as many again for
  // the load. The order is start, load, ready, show, with each state confirmed before the next
  // call.
  for (int i = 0; i < 600 && !sdk->IsInitialized(); ++i) ASSERT_TRUE(window.Step(1.0 / 60));
  ASSERT_TRUE(sdk->IsInitialized()) << "the SDK started its provider";
  sdk->LoadRewardedAd("window-unit");
  for (int i = 0; i < 600 && !sdk->IsRewardedAdReady("window-unit"); ++i) ASSERT_TRUE(window.Step(1.0 / 60));
  ASSERT_TRUE(sdk->IsRewardedAdReady("window-unit")) << "the shipped fill rate filled a load";

  sdk->ShowRewardedAd("window-unit", "RV_Bonus");
  // One second is enough for the ad to be on screen while its countdown is still running, as the
  // text check below expects.
  Steps(window, 1);
  EXPECT_EQ(engine::Time::timeScale, 0) << "the game waits under the ad";
  engine::GameObject* countdown = engine::Scene::Find("FullScreenAdCountdown");
  ASSERT_NE(countdown, nullptr);
  EXPECT_NE(countdown->GetComponent<engine::Text>()->text.find("Reward in"), std::string::npos);

  engine::Rect close =
      engine::Scene::Find("FullScreenAdCloseButton")->GetComponent<engine::RectTransform>()->screenRect();
  engine::Rect faceRect =
      engine::Scene::Find("FullScreenAdFace")->GetComponent<engine::RectTransform>()->screenRect();
  std::string path = (dataDir / "ad.png").string();
  ASSERT_TRUE(window.SaveScreenshot(path));
  sf::Image shot;
  ASSERT_TRUE(shot.loadFromFile(path));
  // Read 6 pixels inside the button's bottom left corner, and the face below 10 pixels inside its
  // own, so the samples avoid both the edges and the middle.
  sf::Color button =
      shot.getPixel(static_cast<unsigned>(close.x + 6), static_cast<unsigned>(960 - close.y - 6));
  EXPECT_GT(button.r, 180) << "light close button";
  sf::Color face =
      shot.getPixel(static_cast<unsigned>(faceRect.x + 10), static_cast<unsigned>(960 - faceRect.y - 10));
  EXPECT_GT(face.b, face.r + 80) << "the ad's blue face";

  // No extra frames follow, so the hidden event, the removal of the layer and the restored time
  // scale must all happen within the four frames that Click runs.
  Click(window, "FullScreenAdCloseButton");
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(device::screen::Overlay::HasModalLayer());
  EXPECT_EQ(engine::Time::timeScale, 1);
}

}  // namespace
}  // namespace app
