/*
 * Covers the static helpers for colour texts, angles, parsing and sorting, then those that create
 * texts, sprites, buttons and click pickers in a scene. The first group is checked by plain calls
 * with worked values. The second needs set-up first, a canvas for interface elements or a camera
 * for pointer positions, and then frames, because input and the per-frame updaters act only when a
 * frame runs. Pointer positions are in pixels of a 540 x 960 screen.
 */
#include "toolkit/utils/vantor_utils.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/font.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/text_mesh.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "toolkit/utils/vantor_button_sprite.h"
#include "toolkit/utils/vantor_debug.h"
#include "toolkit/utils/vantor_function_updater.h"

namespace Vantor::Utils {
namespace {

using engine::Color;
using engine::Vector3;
using U = Vantor_Utils;

class UtilsTest : public engine::testing::EngineTest {};

TEST_F(UtilsTest, ColourTextsRoundTripTwoHexDigitsPerChannel) {
  struct Case {
    float value;
    const char* hex;
  };
  // 127.5 goes to the even 128.
  const Case cases[] = {{0.5f, "80"}, {1, "FF"}, {0, "00"}, {10 / 255.0f, "0A"}};
  // Small values keep their leading zero: 10/255 gives "0A", since readers of the colour text
  // count two digits per channel.
  for (const Case& c : cases) EXPECT_EQ(U::Dec01_to_Hex(c.value), c.hex) << c.value;
  // There is no limit to two digits here: 300 = 1 x 256 + 2 x 16 + 12.
  EXPECT_EQ(U::Dec_to_Hex(300), "12C");
  EXPECT_EQ(U::Hex_to_Dec("ff"), 255);
  EXPECT_EQ(U::Hex_to_Dec("zz"), 0);
  EXPECT_EQ(U::GetStringFromColor(Color{1, 0.5f, 0, 0.25f}), "FF8000");
  // 0.25 x 255 = 63.75 rounds to 64, so the alpha pair is "40", the text that is read back as
  // 64/255 below.
  EXPECT_EQ(U::GetStringFromColorWithAlpha(Color{1, 0.5f, 0, 0.25f}), "FF8000" + U::Dec01_to_Hex(0.25f));
  std::string r, g, b, a;
  U::GetStringFromColor(Color{0, 1, 0, 1}, r, g, b, a);
  EXPECT_EQ(r + g + b + a, "00FF00FF");

  Color six = U::GetColorFromString("FF8000");
  EXPECT_FLOAT_EQ(six.r, 1);
  EXPECT_FLOAT_EQ(six.g, 128 / 255.0f);
  EXPECT_FLOAT_EQ(six.a, 1) << "no alpha pair: opaque";
  EXPECT_FLOAT_EQ(U::GetColorFromString("FF800040").a, 64 / 255.0f);
  EXPECT_FLOAT_EQ(U::GetColorFromString("FF").b, 0) << "missing digits read as zero";
}

TEST_F(UtilsTest, AnglesAndDirections) {
  struct Case {
    Vector3 dir;
    float angle;
    int angle180;
  };
  // Angles run counter-clockwise from the positive x axis. Straight down is 270 in the 0 to 360
  // form and -90 in the signed form, while 135 is the same in both; a zero vector gives 0 instead
  // of failing.
  const Case cases[] = {{{0, -1, 0}, 270, -90}, {{1, 0, 0}, 0, 0}, {{-1, 1, 0}, 135, 135}, {{0, 0, 0}, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_NEAR(U::GetAngleFromVectorFloat(c.dir), c.angle, 1e-3f);
    EXPECT_EQ(U::GetAngleFromVector(c.dir), static_cast<int>(c.angle));
    EXPECT_EQ(U::GetAngleFromVector180(c.dir), c.angle180);
  }
  Vector3 up = U::GetVectorFromAngle(90);
  EXPECT_NEAR(up.x, 0, 1e-6f);
  EXPECT_NEAR(up.y, 1, 1e-6f);
  Vector3 turned = U::ApplyRotationToVector(Vector3{1, 0, 0}, 90.0f);
  EXPECT_NEAR(turned.y, 1, 1e-5f);
  // This overload turns by the direction's own angle: (0, -1) stands for 270 degrees, which takes
  // the x axis to straight down.
  Vector3 byVector = U::ApplyRotationToVector(Vector3{1, 0, 0}, Vector3{0, -1, 0});
  EXPECT_NEAR(byVector.y, -1, 1e-5f);
  Vector3 random = U::GetRandomDir();
  EXPECT_NEAR(random.magnitude(), 1, 1e-5f);
  EXPECT_EQ(random.z, 0);
}

TEST_F(UtilsTest, SortingOrderAndParsing) {
  // 5000 - 2.5 = 4997.5 loses its fraction.
  EXPECT_EQ(U::GetSortingOrder({0, 2.5f, 0}, 0), 4997);
  // The offset is added: 100 + 2.5 + 3 = 105.5, cut to 105. The renderer sorter component
  // subtracts its offset instead, so the two are not interchangeable.
  EXPECT_EQ(U::GetSortingOrder({0, -2.5f, 0}, 3, 100), 105);
  EXPECT_EQ(U::Parse_Int("abc"), -1);
  // Surrounding blanks and a plus sign are accepted, but a trailing letter makes the whole text
  // invalid: "12x" gives the fallback 5, not 12.
  EXPECT_EQ(U::Parse_Int(" 42 "), 42);
  EXPECT_EQ(U::Parse_Int("+7", 0), 7);
  EXPECT_EQ(U::Parse_Int("12x", 5), 5);
  EXPECT_FLOAT_EQ(U::Parse_Float("2.5", 0), 2.5f);
  EXPECT_FLOAT_EQ(U::Parse_Float("", 9), 9);
  // The fraction is held to 1; without that the result would be 20.
  EXPECT_FLOAT_EQ(U::Lerp(0.0f, 10.0f, 2.0f), 10);
}

TEST_F(UtilsTest, WorldTextsAreBoldWhiteUpperLeftAnchoredCentredAtOrder5000) {
  engine::TextMesh& text = U::CreateWorldText("hello");
  EXPECT_EQ(text.gameObject().name(), "World_Text");
  EXPECT_EQ(text.fontSize, 40);
  EXPECT_EQ(text.color, Color::white());
  EXPECT_EQ(text.anchor, engine::TextAnchor::UpperLeft);
  EXPECT_EQ(text.alignment, engine::TextAlignment::Center);
  EXPECT_EQ(text.fontStyle, engine::FontStyle::Bold);
  EXPECT_EQ(text.sortingOrder, 5000);
  EXPECT_EQ(text.transform().localRotation(), engine::Quaternion::identity())
      << "an all-zero rotation is none";
  int n = 0;
  U::CreateWorldTextUpdater([&] { return std::to_string(++n); }, {0, 1, 0});
  Frame(3);
  auto texts = engine::Scene::FindObjectsOfType<engine::TextMesh>();
  ASSERT_EQ(texts.size(), 2u);
  // Compared with the counter rather than with 3, so the test does not depend on how often the
  // function is called while the text is being created.
  EXPECT_EQ(texts[1]->text, std::to_string(n));
  EXPECT_EQ(Vantor_FunctionUpdater::updaterList().back()->functionName(), "WorldTextUpdater");
  // The updater is not stopped by hand: it has to notice within the next frames that its text is
  // gone.
  engine::Destroy(&texts[1]->gameObject());
  Frame(2);
  EXPECT_TRUE(Vantor_FunctionUpdater::updaterList().empty()) << "it ends with its text";
}

TEST_F(UtilsTest, InterfaceTextsAndSpritesGoOnTheFirstCanvas) {
  auto& canvas = Create("Canvas");
  // The canvas has to exist before the first interface helper is called, as no parent is passed
  // for the text.
  canvas.AddComponent<engine::Canvas>();
  engine::Text& text = U::DrawTextUI("score", {10, 20}, 24, nullptr);
  EXPECT_EQ(text.transform().parent(), &canvas.transform());
  EXPECT_EQ(text.gameObject().name(), "Text");
  EXPECT_EQ(text.alignment, engine::TextAnchor::MiddleLeft);
  // A null font is replaced by the default one.
  EXPECT_EQ(text.font, U::GetDefaultFont());
  ASSERT_NE(text.font, nullptr);
  EXPECT_EQ(text.font->name, "Arial.ttf");
  EXPECT_EQ(engine::RectTransform::Of(text.gameObject()).anchoredPosition(), (engine::Vector2{10, 20}));
  engine::GameObject& plain = U::DrawSprite(Color::red(), nullptr, {0, 0}, {50, 60});
  EXPECT_EQ(plain.name(), "Sprite");
  EXPECT_EQ(plain.GetComponent<engine::Image>()->sprite, "");
  EXPECT_EQ(U::DrawSprite("Coin", nullptr, {0, 0}, {5, 5}, "Icon").GetComponent<engine::Image>()->color,
            Color::white());
  U::CreateUITextUpdater([] { return std::string("live"); }, {0, 0});
  Frame(1);
  EXPECT_EQ(engine::Scene::FindObjectsOfType<engine::Text>().back()->fontSize, 20);
}

TEST_F(UtilsTest, PointerConversionsGoThroughTheMainCamera) {
  auto& cameraObject = Create("Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.transform().SetPosition({0, 0, -10});
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.orthographic = true;
  camera.orthographicSize = 5;
  // With an orthographic size of 5 the screen is 10 units high, 96 pixels per unit, so this point
  // is 480 pixels, or 5 units, above the centre.
  engine::Input::SetMousePosition({270, 960});  // top centre of a 540 x 960 screen
  Frame(1);
  Vector3 world = U::GetMouseWorldPosition();
  EXPECT_NEAR(world.x, 0, 1e-4f);
  EXPECT_NEAR(world.y, 5, 1e-4f);
  EXPECT_EQ(world.z, 0);
  Vector3 onPlane = U::GetWorldPositionFromUI_Perspective();
  EXPECT_NEAR(onPlane.z, 0, 1e-4f);
  EXPECT_NEAR(onPlane.y, 5, 1e-4f);
  // A world sprite button is clicked through the camera's ray.
  int clicks = 0;
  // Placed at (0, 5), right under the pointer's present world position, so the first press hits
  // it.
  auto& button = U::CreateWorldSpriteButton("Button", "", {0, 5, 0}, {2, 2, 1}, 0, Color::white());
  button.ClickFunc = [&] { ++clicks; };
  engine::Input::SetMouseButton(0, true);
  Frame(2);
  engine::Input::SetMouseButton(0, false);
  // About (-2.7, -4.9) in the world, far from the 2 x 2 sprite. The button is released first so
  // that the next press is a new one.
  engine::Input::SetMousePosition({10, 10});
  Frame(2);
  engine::Input::SetMouseButton(0, true);
  Frame(2);
  EXPECT_EQ(clicks, 1) << "only the press over the sprite";
}

TEST_F(UtilsTest, TheTwoClickPickerReportsBothPointsAndTheCancelButtonStartsOver) {
  auto& cameraObject = Create("Camera");
  cameraObject.transform().SetPosition({0, 0, -10});
  cameraObject.AddComponent<engine::Camera>().orthographic = true;
  int picks = 0, waiting = 0;
  Vector3 from, to;
  U::CreateMouseClickFromToAction(
      [&](Vector3 a, Vector3 b) {
        ++picks;
        from = a;
        to = b;
      },
      [&](Vector3, Vector3) { ++waiting; });
  // Press and release each last two frames, so that per-frame code sees a clear change between one
  // click and the next.
  auto click = [&](int button, engine::Vector2 at) {
    engine::Input::SetMousePosition(at);
    engine::Input::SetMouseButton(button, true);
    Frame(1);
    Frame(1);
    engine::Input::SetMouseButton(button, false);
    Frame(1);
    Frame(1);
  };
  click(0, {270, 480});
  // If this were ignored, the next left click would complete the pair at the same point, and the
  // final check on to.x would fail.
  click(1, {0, 0});  // cancel
  click(0, {270, 480});
  click(0, {540, 480});
  EXPECT_EQ(picks, 1);
  EXPECT_GT(waiting, 0);
  EXPECT_NEAR(from.x, 0, 1e-3f);
  // The second point is the right edge of the screen, so it must lie well to the right of the
  // first one at the centre.
  EXPECT_GT(to.x, 2);
}

}  // namespace
}  // namespace Vantor::Utils
