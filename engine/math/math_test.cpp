/*
 * Checks the numeric conventions of Mathf, Quaternion and Random that callers can come to depend
 * on. Expected values are small cases that can be worked out by hand, with tolerances where float
 * rounding enters. The Random test seeds the generator itself, so its draws repeat from run to
 * run.
 */
#include <gtest/gtest.h>

#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/random/random.h"

namespace engine {
namespace {

TEST(Mathf, RoundsHalvesToEvenAndClampsLerp) {
  struct Case {
    float in;
    int out;
  };
  // 2.5 and 3.5 tell ties-to-even from rounding halves up, which would give 3 and 4.
  for (Case c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{-2.5f, -2}, Case{0.49f, 0}, Case{1.51f, 2}}) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.out);
  }
  EXPECT_EQ(Mathf::Lerp(0, 10, 2), 10);
  EXPECT_EQ(Mathf::Lerp(0, 10, -1), 0);
  EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
}

TEST(Mathf, SmoothDampReachesItsTargetWithoutOvershoot) {
  float v = 0, x = 0;
  for (int i = 0; i < 600; ++i) {
    x = Mathf::SmoothDamp(x, 10, v, 0.3f, 1.0f / 60);
    ASSERT_LE(x, 10.0f);
  }
  EXPECT_NEAR(x, 10, 1e-3);
  // DeltaAngle(350, 10) is 20, so the damping aims at 370 and the result is not wrapped back to
  // 10.
  EXPECT_NEAR(Mathf::SmoothDampAngle(350, 10, v = 0, 0.01f, 1), 370, 1e-2);  // the short way round
}

TEST(Quaternion, EulerRoundTripsAndRotatesVectors) {
  Quaternion q = Quaternion::Euler(0, 90, 0);
  Vector3 f = q * Vector3::forward();
  EXPECT_NEAR(f.x, 1, 1e-5);
  EXPECT_NEAR(f.z, 0, 1e-5);
  Vector3 e = Quaternion::Euler(30, 45, 60).eulerAngles();
  EXPECT_NEAR(e.x, 30, 1e-3);
  EXPECT_NEAR(e.y, 45, 1e-3);
  EXPECT_NEAR(e.z, 60, 1e-3);
  Quaternion look = Quaternion::LookRotation({-1, 0, 0});
  EXPECT_NEAR((look * Vector3::forward()).x, -1, 1e-5);
  // 45 of the 90 degrees in q means an interpolation factor of 0.5.
  Quaternion half = Quaternion::RotateTowards(Quaternion::identity(), q, 45);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), half), 45, 1e-2);
}

TEST(Random, RangesStayInsideTheirBounds) {
  Random::InitState(7);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 20000; ++i) {
    int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    float f = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    float u = Random::value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
    sawLow |= v == 0;
    sawHigh |= v == 2;
  }
  // Seeing both 0 and 2 proves that the whole integer range is reachable, not just respected.
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(Random::Range(5, 5), 5);
  Random::InitState(7);
  int first = Random::Range(0, 1000);
  Random::InitState(7);
  EXPECT_EQ(Random::Range(0, 1000), first);
}

}  // namespace
}  // namespace engine
