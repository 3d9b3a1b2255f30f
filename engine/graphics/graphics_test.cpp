/*
 * Checks camera projection, the choice of main camera, renderer bounds and off-screen arrows on
 * live objects made through the fixture. Expected pixels such as (270, 480) and 960 rest on the
 * default 540 x 960 screen, which holds until a test sets another size. Vectors are compared one
 * component at a time with a tolerance, since the results pass through float trigonometry.
 */
#include <cmath>

#include "engine/core/prefab.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/off_screen_target.h"
#include "engine/graphics/renderer.h"
#include "engine/math/quaternion.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

class GraphicsTest : public testing::EngineTest {
 protected:
  Camera& MakeCamera(const std::string& name, Vector3 at, Vector3 euler, bool ortho) {
    GameObject& go = Create(name);
    go.transform().SetPosition(at);
    go.transform().SetEulerAngles(euler);
    Camera& cam = go.AddComponent<Camera>();
    cam.orthographic = ortho;
    return cam;
  }
};

void ExpectNear(Vector3 a, Vector3 b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(GraphicsTest, WorldAndScreenPointsRoundTripForBothProjections) {
  struct Case {
    const char* name;
    bool ortho;
    Vector3 at, euler;
  };
  const Case cases[] = {
      {"perspective, tilted down", false, {3, 20, -12}, {55, 30, 0}},
      {"orthographic, straight down", true, {0, 30, 0}, {90, 0, 0}},
      {"perspective, rolled", false, {-4, 2, 1}, {10, -70, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Camera& cam = MakeCamera(c.name, c.at, c.euler, c.ortho);
    cam.orthographicSize = 12;
    // The screen point keeps the distance in z, and that is what makes the way back unique: x and
    // y alone would fit every point along a ray.
    for (Vector3 world : {Vector3{0, 0, 0}, Vector3{5, 1, 7}, Vector3{-8, 0.5f, 3}}) {
      const Vector3 screen = cam.WorldToScreenPoint(world);
      ExpectNear(cam.ScreenToWorldPoint(screen), world, 1e-3f);
    }
    // The bottom-left corner, the centre and the top-right corner. The tolerance is wider here
    // because it is in pixels: at distance 10 with a 60 degree view, a metre covers about 83 of
    // them, so small world errors grow.
    for (Vector3 screen : {Vector3{0, 0, 10}, Vector3{270, 480, 5}, Vector3{540, 960, 30}}) {
      const Vector3 world = cam.ScreenToWorldPoint(screen);
      ExpectNear(cam.WorldToScreenPoint(world), screen, 2e-2f);
    }
  }
}

TEST_F(GraphicsTest, ScreenCentreIsAheadAndEdgesFollowTheFieldOfView) {
  Camera& cam = MakeCamera("Cam", {0, 0, 0}, {0, 0, 0}, false);
  cam.fieldOfView = 90;  // tan(45) = 1: the top edge at distance d is d above the axis
  Vector3 s = cam.WorldToScreenPoint({0, 0, 10});
  ExpectNear(s, {270, 480, 10}, 1e-3f);
  s = cam.WorldToScreenPoint({0, 10, 10});
  EXPECT_NEAR(s.y, 960, 1e-2f);
  // The half width at distance 10 is 10 times the aspect, 5.625 units, which lands on the right
  // edge.
  s = cam.WorldToScreenPoint({10 * 540.0f / 960.0f, 0, 10});
  EXPECT_NEAR(s.x, 540, 1e-2f);

  // Orthographic: size is half the view height, whatever the distance.
  cam.orthographic = true;
  cam.orthographicSize = 5;
  EXPECT_NEAR(cam.WorldToScreenPoint({0, 5, 100}).y, 960, 1e-2f);

  // The aspect was never set on this camera, so it follows the new screen: 1000 / 500 = 2. The
  // half width becomes 5 x 2 = 10, which puts world x = 10 on the right edge.
  Camera::SetScreenSize(1000, 500);
  EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
  EXPECT_NEAR(cam.WorldToScreenPoint({10, 0, 3}).x, 1000, 1e-2f);
}

TEST_F(GraphicsTest, ScreenPointToRayPassesThroughTheWorldPointSeenThere) {
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho);
    Camera& cam = MakeCamera("Cam", {2, 15, -10}, {50, 10, 0}, ortho);
    const Vector3 target{4, 0, 6};
    const Ray ray = cam.ScreenPointToRay(cam.WorldToScreenPoint(target));
    // The ray's closest approach to the target is (near) zero.
    const Vector3 toTarget = target - ray.origin;
    // With a unit direction, the dot product is the distance along the ray to the point nearest
    // the target. If the ray passes through the target, that point is the target itself.
    const Vector3 closest = ray.GetPoint(Vector3::Dot(toTarget, ray.direction));
    ExpectNear(closest, target, 1e-3f);
    EXPECT_NEAR(ray.direction.magnitude(), 1, 1e-5f);
    Destroy(&cam.gameObject());
    Frame();
  }
}

TEST_F(GraphicsTest, MainCameraPrefersTheTaggedEnabledOne) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& first = MakeCamera("First", {}, {}, false);
  Camera& tagged = MakeCamera("Tagged", {}, {}, false);
  EXPECT_EQ(Camera::main(), &first);
  tagged.gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), &tagged);
  tagged.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &first);
  // The tagged camera is still disabled here, so with the other one's object inactive no candidate
  // is left.
  first.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  tagged.SetEnabled(true);
  EXPECT_EQ(Camera::main(), &tagged);
  Destroy(&tagged.gameObject());
  Frame();
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(GraphicsTest, RendererBoundsFollowTheTransform) {
  GameObject& parent = Create("Parent");
  GameObject& go = Create("Box", &parent.transform());
  Renderer& r = go.AddComponent<Renderer>();
  r.size = {2, 4, 6};
  Bounds b = r.bounds();
  ExpectNear(b.center, {0, 0, 0}, 1e-5f);
  ExpectNear(b.size(), {2, 4, 6}, 1e-5f);

  parent.transform().SetPosition({10, 0, -5});
  // The child's scale doubles only x, from 2 to 4, while the parent's move shifts the centre and
  // leaves the size alone.
  go.transform().SetLocalScale({2, 1, 1});
  b = r.bounds();
  ExpectNear(b.center, {10, 0, -5}, 1e-4f);
  ExpectNear(b.size(), {4, 4, 6}, 1e-4f);

  // A quarter turn about y swaps the x and z extents.
  parent.transform().SetEulerAngles({0, 90, 0});
  // The box is now 4 deep in z, reaching 2 either side of -5, so a point 1.9 from the centre is
  // inside. Before the turn x reached only 2, and now it reaches 3.
  b = r.bounds();
  ExpectNear(b.size(), {6, 4, 4}, 1e-3f);
  EXPECT_TRUE(b.Contains({10, 1.9f, -5 + 1.9f}));

  r.shape = RendererShape::Quad;
  EXPECT_NEAR(r.bounds().size().x, 0, 1e-3f);  // the quad's flat side now faces x

  EXPECT_TRUE(r.isVisible());
  r.SetEnabled(false);
  EXPECT_FALSE(r.isVisible());
}

TEST_F(GraphicsTest, OffScreenTargetPointsFromTheScreenEdge) {
  Camera& cam = MakeCamera("Cam", {0, 20, 0}, {90, 0, 0}, true);  // looking down, +z is screen up
  cam.orthographicSize = 10;
  GameObject& station = Create("Station");
  OffScreenTarget& target = station.AddComponent<OffScreenTarget>();

  // The station sits at the origin, straight below the camera: on screen, yet not visible, because
  // showOnScreen starts out false.
  auto on = target.Locate(cam);
  EXPECT_TRUE(on.onScreen);
  EXPECT_FALSE(on.visible);
  target.showOnScreen = true;
  EXPECT_TRUE(target.Locate(cam).visible);

  // The view reaches 10 units up from its centre, so 100 is far past the top edge. The arrow stays
  // on the centre column, 40 pixels below the top.
  station.transform().SetPosition({0, 0, 100});  // far "north"
  auto off = target.Locate(cam, 40);
  EXPECT_FALSE(off.onScreen);
  EXPECT_TRUE(off.visible);
  EXPECT_NEAR(off.position.x, 270, 0.5f);
  EXPECT_NEAR(off.position.y, 960 - 40, 0.5f);
  EXPECT_NEAR(off.angle, 90, 0.1f);

  // One unit is 480 / 10 = 48 pixels, so the target is 4800 pixels left of and below the centre.
  // The inset border is 230 pixels away sideways and 440 downwards, so the side is met first: the
  // arrow sits at x = 270 - 230 = 40, y = 250, at -135 degrees.
  station.transform().SetPosition({-100, 0, -100});  // south-west: the screen is taller than wide
  off = target.Locate(cam, 40);
  EXPECT_NEAR(off.position.x, 40, 0.5f);
  EXPECT_LT(off.angle, -90);

  target.SetEnabled(false);
  EXPECT_FALSE(target.Locate(cam).visible);
}

TEST_F(GraphicsTest, OffScreenTargetBehindAPerspectiveCameraPointsTheRightWay) {
  Camera& cam = MakeCamera("Cam", {0, 0, 0}, {0, 0, 0}, false);
  GameObject& go = Create("Target");
  // Projecting a point behind the camera flips it to the left half, so this fails if Locate does
  // not mirror the direction back.
  go.transform().SetPosition({5, 0, -10});  // behind, to the right
  auto ind = go.AddComponent<OffScreenTarget>().Locate(cam);
  EXPECT_TRUE(ind.visible);
  EXPECT_GT(ind.position.x, 270);
}

}  // namespace
}  // namespace engine
