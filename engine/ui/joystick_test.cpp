/*
 * Drives a Joystick through pointer events, keys and scripts, then checks how key edges and axes
 * change over frames. Pointer handlers take effect at once, whereas keys and scripted directions
 * need a Frame before they show.
 */
#include "engine/ui/joystick.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

using JoystickTest = testing::EngineTest;

TEST_F(JoystickTest, ReadsPointerDragsKeysAndScripts) {
  auto& j = Create("Joystick").AddComponent<Joystick>();
  j.SetCentre({100, 100});
  // No RectTransform is added here, so this centre and radius count: (125 - 100) / 50 gives 0.5.
  j.radiusPixels = 50;
  PointerEventData e;
  e.position = {125, 100};
  j.OnPointerDown(e);
  EXPECT_FLOAT_EQ(j.Horizontal(), 0.5f);
  e.position = {100, 300};
  j.OnDrag(e);
  EXPECT_FLOAT_EQ(j.Vertical(), 1.0f);  // clamped to full deflection
  j.OnPointerUp(e);
  EXPECT_EQ(j.Direction(), Vector2::zero());
  HoldKey(KeyCode::RightArrow);
  Frame(1);
  EXPECT_FLOAT_EQ(j.Horizontal(), 1.0f);
  ReleaseKey(KeyCode::RightArrow);
  j.SetScriptedDirection({0.21f, 0});
  Frame(1);
  EXPECT_FLOAT_EQ(j.Horizontal(), 0.21f);
}

TEST_F(JoystickTest, KeysGoDownForOneFrameAndAxesSmooth) {
  HoldKey(KeyCode::Space);
  HoldKey(KeyCode::D);
  Frame(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
  // The raw axis jumps to 1, while the smoothed one has gained only 0.05 after one frame.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.05f, 1e-5);
  Frame(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  Frame(30);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1);
  ReleaseKey(KeyCode::Space);
  Frame(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
}

}  // namespace
}  // namespace engine
