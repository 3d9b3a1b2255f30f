/*
 * Checks how a camera glides towards a wanted point and zoom, first driven directly through its
 * setters and then through a set-up component that supplies both from a transform and a stored
 * zoom. The fixture builds an orthographic camera with the follow component on the same object,
 * and simulated frames then carry out the motion. Expected values come from exponential decay, so
 * each test must run long enough for the remainder to fall below its tolerance.
 */
#include "toolkit/utils/vantor_camera_follow.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/graphics/camera.h"
#include "engine/testing/engine_test.h"

namespace Vantor::Components {
namespace {

using engine::Vector3;

class CameraFollowTest : public engine::testing::EngineTest {
 protected:
  // The camera component is added and sized before the follow component joins it; the tests later
  // reach that same camera through myCamera.
  Vantor_CameraFollow& MakeCamera(Vector3 at, float size) {
    auto& object = Create("Camera");
    object.transform().SetPosition(at);
    auto& camera = object.AddComponent<engine::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = size;
    return object.AddComponent<Vantor_CameraFollow>();
  }
};

TEST_F(CameraFollowTest, TheCameraClosesOnThePointInItsOwnPlaneWithoutOvershootingAndEasesItsZoom) {
  Vantor_CameraFollow& follow = MakeCamera({0, 0, -10}, 10);
  follow.SetCameraFollowPosition({8, 6, 3});
  follow.SetCameraZoom(4);
  engine::Camera& camera = *follow.myCamera;
  // The start is 10 from the target in the plane: the square root of 8^2 + 6^2.
  float lastDistance = 10;
  float lastSize = 10;
  // 180 frames are three seconds. Each one covers 3/60 of the remaining distance, and 0.95^180
  // leaves about 0.0001 of it.
  for (int frame = 0; frame < 180; ++frame) {
    Frame(1);
    Vector3 p = follow.transform().position();
    EXPECT_EQ(p.z, -10) << "the camera keeps its own z";
    const float d = Vector3::Distance(p, {8, 6, -10});
    EXPECT_LE(d, lastDistance);
    EXPECT_GE(camera.orthographicSize, 4) << "never past the wanted size";
    EXPECT_LE(camera.orthographicSize, lastSize);
    lastDistance = d;
    lastSize = camera.orthographicSize;
  }
  // 3 x the distance per second: after three seconds about e^-9 of it is left.
  EXPECT_LT(lastDistance, 10 * 0.001f);
  // The size covers the difference times the frame time: e^-3 of it after three seconds.
  EXPECT_NEAR(camera.orthographicSize - 4, 6 * std::exp(-3.0f), 0.05f);
  // The longest frame (a third of a second) covers the whole distance, and no more.
  follow.SetCameraFollowPosition({0, 0, 0});
  // The requested half second is counted as a third, so the step is 3 x 1/3 = 1 times the
  // distance; uncapped it would be 1.5 times.
  FrameWithDelta(0.5);
  EXPECT_NEAR(Vector3::Distance(follow.transform().position(), {0, 0, -10}), 0, 1e-5f);
}

TEST_F(CameraFollowTest, TheSetUpFollowsItsTransformAndReadsItsZoomEveryFrame) {
  Vantor_CameraFollow& follow = MakeCamera({0, 0, -10}, 5);
  auto& target = Create("Target");
  target.transform().SetPosition({4, 0, 0});
  auto& setUp = Create("SetUp").AddComponent<Vantor_CameraFollowSetup>();
  setUp.SetCameraFollow(&follow);
  setUp.SetFollowTransform(&target.transform());
  setUp.SetZoom(3);
  AdvanceSeconds(4);
  EXPECT_NEAR(follow.transform().position().x, 4, 0.01f);
  target.transform().SetPosition({-4, 2, 0});
  setUp.SetZoom(8);
  // Zoom closes more slowly than position, hence the longer wait: from about 3.04 towards 8, e^-5
  // leaves some 0.03, within the 0.1 allowed.
  AdvanceSeconds(5);
  EXPECT_NEAR(follow.transform().position().x, -4, 0.01f);
  EXPECT_NEAR(follow.transform().position().y, 2, 0.01f);
  EXPECT_NEAR(follow.myCamera->orthographicSize, 8, 0.1f);
  EXPECT_TRUE(log().Errors().empty());
}

TEST_F(CameraFollowTest, ASetUpWithoutATransformSaysSoAndFollowsTheOrigin) {
  Vantor_CameraFollow& follow = MakeCamera({5, 5, -10}, 5);
  auto& setUp = Create("SetUp").AddComponent<Vantor_CameraFollowSetup>();
  setUp.SetCameraFollow(&follow);
  AdvanceSeconds(4);
  // One message over four seconds of frames: the warning is not repeated per frame.
  EXPECT_EQ(log().Count("followTransform is null! Intended?"), 1);
  EXPECT_NEAR(follow.transform().position().x, 0, 0.01f);
  EXPECT_NEAR(follow.transform().position().y, 0, 0.01f);
}

}  // namespace
}  // namespace Vantor::Components
