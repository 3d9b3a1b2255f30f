/*
 * Drives tweens through whole engine frames and checks the values they write and the callbacks
 * they make. Tests create objects, start tweens through the Tween facade, move time on with Frame
 * or AdvanceSeconds, and then look at the result. End values are mostly compared exactly, because
 * finishing writes them without blending, while values on the way get a tolerance.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "engine/testing/engine_test.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

using TweenTest = testing::EngineTest;

TEST_F(TweenTest, EveryCurveLandsExactlyOnItsEndValue) {
  // Most of these numbers have no exact binary form, so an end value computed by blending could
  // miss the target by a rounding error and fail the exact comparison below.
  const Vector3 start{0.1f, -7.3f, 2.2f}, target{0.7f, 123.456f, -3.3f};
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(EaseName(e)));
    GameObject& obj = Create("Mover");
    obj.transform().SetLocalPosition(start);
    bool done = false;
    TweenHandle h = Tween::MoveLocal(obj, target, 0.3f).SetEase(e).SetOnComplete([&] { done = true; });
    // 17 frames are about 0.283 s, just short of the end.
    Frame(17);
    EXPECT_TRUE(h.IsAlive());
    EXPECT_FALSE(done);
    Frame(1);  // 18 frames of 1/60 s = 0.3 s
    EXPECT_TRUE(done);
    EXPECT_FALSE(Tween::IsTweening(obj));
    // Curves that do not end at the target must bring the object back to exactly where it began.
    EXPECT_EQ(obj.transform().localPosition(), EndsAtTarget(e) ? target : start);
  }
}

TEST_F(TweenTest, DefaultCurveIsLinearAndStartValueIsReadAtStart) {
  auto& group = Create("Panel").AddComponent<CanvasGroup>();
  group.alpha = 0.2f;
  Tween::Alpha(group, 1, 0.2f).SetDelay(0.5f);
  group.alpha = 0;  // changed during the delay: the fade starts from here
  AdvanceSeconds(0.5);
  EXPECT_EQ(group.alpha, 0);
  AdvanceSeconds(0.1);
  // Half of the 0.2 s fade from 0 to 1 gives 0.5. Had the start been read when the tween was made,
  // it would be 0.2 + 0.8 * 0.5 = 0.6.
  EXPECT_NEAR(group.alpha, 0.5f, 1e-5);
  AdvanceSeconds(0.1);
  EXPECT_EQ(group.alpha, 1);
}

TEST_F(TweenTest, LoopsRestartAndPingPongComesBack) {
  struct Case {
    int loops;
    bool pingPong;
    float atTenFrames;  // 1/6 s into 0.1 s passes: 2/3 into the second pass
    float end;
  };
  // Two thirds into the second pass a restarting loop shows 2/3 and a ping-pong 1 - 2/3 = 1/3. An
  // even number of ping-pong passes ends at 0, an odd one at 1. A count of 0 makes one pass,
  // already over by then.
  const Case cases[] = {
      {3, false, 2.0f / 3, 1}, {2, true, 1.0f / 3, 0}, {3, true, 1.0f / 3, 1}, {0, false, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.loops) + (c.pingPong ? " ping-pong" : ""));
    float v = -1;
    int completions = 0;
    Tween::Value(0, 1, 0.1f, [&](float x) { v = x; })
        .SetLoops(c.loops)
        .SetPingPong(c.pingPong)
        .SetOnComplete([&] { ++completions; });
    Frame(10);
    EXPECT_NEAR(v, c.atTenFrames, 1e-5);
    // Long enough for the longest case, three passes of 0.1 s; the callback must come once for the
    // tween, not once per pass.
    AdvanceSeconds(0.5);
    EXPECT_EQ(v, c.end);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(TweenTest, ForeverPingPongNeverCompletes) {
  GameObject& gate = Create("Gate");
  bool done = false;
  Tween::MoveLocal(gate, {0, 10, 0}, 1).SetEase(4).SetLoopPingPong().SetOnComplete([&] { done = true; });
  AdvanceSeconds(1.5);  // on the way back, halfway with the in-out quad
  // 1.5 passes in, the second pass is half done, and the curve gives 0.5 there: half of 10 is 5.
  EXPECT_NEAR(gate.transform().localPosition().y, 5, 1e-3);
  AdvanceSeconds(20);
  EXPECT_TRUE(Tween::IsTweening(gate));
  EXPECT_FALSE(done);
}

TEST_F(TweenTest, CancelStopsInPlaceByIdOrByObject) {
  GameObject& a = Create("A");
  GameObject& b = Create("B");
  bool called = false;
  TweenHandle ha = Tween::MoveLocalX(a, 10, 1).SetOnComplete([&] { called = true; });
  Tween::Scale(b, {2, 2, 2}, 1);
  Tween::MoveLocalY(b, 5, 1);
  AdvanceSeconds(0.5);
  EXPECT_TRUE(Tween::Cancel(ha.id()));
  // The second call returns false because a cancelled tween is no longer found, even before its
  // memory is freed.
  EXPECT_FALSE(Tween::Cancel(ha.id()));
  // Both the scale and the move belong to b, so one call stops two.
  EXPECT_EQ(Tween::Cancel(b), 2);
  EXPECT_FALSE(Tween::IsTweening(a));
  EXPECT_FALSE(Tween::IsTweening(b));
  AdvanceSeconds(1);
  EXPECT_FALSE(called);
  EXPECT_NEAR(a.transform().localPosition().x, 5, 1e-4);
  // Half of the second had passed when it was cancelled: 1 + (2 - 1) * 0.5 = 1.5, and the extra
  // second must not change it.
  EXPECT_NEAR(b.transform().localScale().x, 1.5f, 1e-4);
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndCallsBack) {
  GameObject& a = Create("A");
  int called = 0;
  TweenHandle h = Tween::MoveLocalX(a, 10, 1).SetDelay(3).SetOnComplete([&] { ++called; });
  // Completes while the 3 s delay still runs, so the start value has to be read inside this call.
  h.Complete();
  EXPECT_EQ(a.transform().localPosition().x, 10);
  EXPECT_EQ(called, 1);
  // Runs past the time the tween would have ended by itself, to show the callback does not come
  // again.
  AdvanceSeconds(5);
  EXPECT_EQ(called, 1);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenSilently) {
  GameObject& obj = Create("Effect");
  auto& image = obj.AddComponent<Image>();
  int calls = 0;
  // Covers four kinds of tween: on a component, on the transform, a plain value with an owner and
  // a delayed call with an owner.
  Tween::Color(image, Color::red(), 1).SetOnComplete([&] { ++calls; });
  Tween::Scale(obj, {0.5f, 0.5f, 0.5f}, 1).SetOnComplete([&] { ++calls; });
  Tween::Value(
      0, 1, 1, [&](float) {}, &obj)
      .SetOnComplete([&] { ++calls; });
  Tween::DelayedCall(
      1, [&] { ++calls; }, &obj);
  AdvanceSeconds(0.3);
  Destroy(&obj);
  AdvanceSeconds(2);
  EXPECT_EQ(calls, 0);
  // The ended tweens must also leave the live count, not just stay silent.
  EXPECT_EQ(TweenSystem::current().count(), 0);
}

TEST_F(TweenTest, DelayedCallFiresOnceAfterItsTime) {
  int calls = 0;
  Tween::DelayedCall(0.5f, [&] { ++calls; });
  Frame(29);
  // 0.5 s is 30 frames, so after 29 the call is still to come.
  EXPECT_EQ(calls, 0);
  Frame(1);
  EXPECT_EQ(calls, 1);
  Frame(60);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, GameTimeStopsWithTimeScaleUnlessUnscaled) {
  float scaled = 0, unscaled = 0;
  Tween::Value(0, 1, 1, [&](float v) { scaled = v; });
  Tween::Value(0, 1, 1, [&](float v) { unscaled = v; }).SetIgnoreTimeScale();
  Time::timeScale = 0;
  Frame(30);
  EXPECT_EQ(scaled, 0);
  // 30 frames of real time are 0.5 s, half of the tween, although game time stood still.
  EXPECT_NEAR(unscaled, 0.5f, 1e-5);
}

TEST_F(TweenTest, PlusOneEffectRisesAndShrinks) {
  // The effect: up by 200 from its anchored height and to half scale over 0.5 s.
  GameObject& fx = Create("OnePlus");
  auto& rt = fx.AddComponent<RectTransform>();
  rt.SetAnchoredPosition({0, 40});
  // The target comes from the anchored height, 40 + 200 = 240, but is written as a local position,
  // so the test also needs the two heights to move together. Half way is 40 + 100 = 140.
  Tween::MoveLocalY(fx, rt.anchoredPosition().y + 200, 0.5f);
  Tween::Scale(fx, {0.5f, 0.5f, 0.5f}, 0.5f);
  AdvanceSeconds(0.25);
  EXPECT_NEAR(rt.anchoredPosition().y, 140, 1e-3);
  EXPECT_NEAR(fx.transform().localScale().x, 0.75f, 1e-5);
  AdvanceSeconds(0.25);
  EXPECT_EQ(rt.anchoredPosition().y, 240);
  EXPECT_EQ(fx.transform().localScale(), Vector3(0.5f, 0.5f, 0.5f));
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndOthersRun) {
  float other = 0;
  // Added first so that it throws before the other tween takes its step in the same update; that
  // one must still reach 1.
  Tween::DelayedCall(0.1f, [] { throw std::runtime_error("boom"); });
  Tween::Value(0, 1, 0.2f, [&](float v) { other = v; });
  AdvanceSeconds(0.3);
  EXPECT_EQ(other, 1);
  EXPECT_TRUE(log().Contains("boom"));
}

}  // namespace
}  // namespace engine
