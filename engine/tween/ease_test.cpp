/*
 * Checks the easing curves by sampling Evaluate and comparing the results with known values. The
 * first test holds every curve to the same end rules, the second samples single curves where their
 * form is telling, and the third maps plain numbers to curves and back. EndsAtTarget splits the
 * curves into those that finish at 1 and those that return to 0.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine {
namespace {

TEST(Ease, EveryCurveStartsAtZeroAndEndsExactly) {
  for (int i = 0; i < kEaseCount; ++i) {
    // The cast needs the enumerators to run from 0 to kEaseCount - 1 without gaps; a gap would
    // test a value that names no curve.
    Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(EaseName(e)));
    EXPECT_EQ(Evaluate(e, 0), 0.0f);
    // Times outside 0..1 must give the end values, so -1 reads as 0 and 2 reads as 1.
    EXPECT_EQ(Evaluate(e, -1), 0.0f);
    EXPECT_EQ(Evaluate(e, 1), EndsAtTarget(e) ? 1.0f : 0.0f);
    EXPECT_EQ(Evaluate(e, 2), EndsAtTarget(e) ? 1.0f : 0.0f);
    // Continuous at the ends: a near-end sample is near the end value (no jump on the last frame).
    float end = EndsAtTarget(e) ? 1.0f : 0.0f;
    EXPECT_NEAR(Evaluate(e, 0.9999f), end, 0.02f);
    EXPECT_NEAR(Evaluate(e, 0.0001f), 0.0f, 0.02f);
    EXPECT_TRUE(std::isfinite(Evaluate(e, 0.5f)));
  }
}

TEST(Ease, CurvesHaveTheirShape) {
  EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.25f), 0.25f);
  // Half way, 0.5 * 0.5 is 0.25, and the out form mirrors it: 1 - 0.25 = 0.75.
  EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::InOutCubic, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::InOutSine, 0.5f), 0.5f);
  EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);   // pulls back first
  EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);  // overshoots
  EXPECT_GT(Evaluate(Ease::OutElastic, 0.15f), 1.0f);
  EXPECT_GT(Evaluate(Ease::Spring, 0.5f), 1.0f);
  EXPECT_GT(Evaluate(Ease::Punch, 0.1f), 0.9f);  // a jump towards the end
  EXPECT_LT(Evaluate(Ease::Shake, 0.2f), 0.0f);  // swings both ways
  for (float t = 0; t <= 1; t += 0.05f) {
    EXPECT_GE(Evaluate(Ease::OutBounce, t), 0.0f);
    // The small slack allows for float rounding where a bounce touches 1.
    EXPECT_LE(Evaluate(Ease::OutBounce, t), 1.0f + 1e-6f);
  }
}

TEST(Ease, LibraryNumbersPickTheirCurves) {
  struct Case {
    int number;
    Ease ease;
  };
  const Case cases[] = {
      {-1, Ease::Linear},       {0, Ease::Linear},     {1, Ease::Linear},       {2, Ease::OutQuad},
      {3, Ease::InQuad},        {4, Ease::InOutQuad},  {5, Ease::InCubic},      {6, Ease::OutCubic},
      {7, Ease::InOutCubic},    {8, Ease::InQuart},    {9, Ease::OutQuart},     {10, Ease::InOutQuart},
      {11, Ease::InQuint},      {12, Ease::OutQuint},  {13, Ease::InOutQuint},  {14, Ease::InSine},
      {15, Ease::OutSine},      {16, Ease::InOutSine}, {17, Ease::InExpo},      {18, Ease::OutExpo},
      {19, Ease::InOutExpo},    {20, Ease::InCirc},    {21, Ease::OutCirc},     {22, Ease::InOutCirc},
      {23, Ease::InBounce},     {24, Ease::OutBounce}, {25, Ease::InOutBounce}, {26, Ease::InBack},
      {27, Ease::OutBack},      {28, Ease::InOutBack}, {29, Ease::InElastic},   {30, Ease::OutElastic},
      {31, Ease::InOutElastic}, {32, Ease::Spring},    {33, Ease::Shake},       {34, Ease::Punch},
      {35, Ease::Linear},       {99, Ease::Linear},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(EaseFromNumber(c.number), c.ease);
    // The way back is checked just for 1 to 34: -1, 0, 35 and 99 also give Linear, whose own
    // number is 1.
    if (c.number >= 1 && c.number <= 34) {
      EXPECT_EQ(EaseNumber(c.ease), c.number);
    }
  }
}

}  // namespace
}  // namespace engine
