/*
 * Checks screen transitions and the tween helpers by advancing simulated time and reading
 * positions, opacity and pictures. Make builds two new panels and a transition script over them;
 * Awake then copies the data, sets the pictures and, with inStart, begins the slide. The last two
 * tests leave the script out and call Vantor_Tween directly on plain objects, to pin its curve
 * numbers and its looping.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/testing/engine_test.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "toolkit/tween/vantor_transition_script.h"
#include "toolkit/tween/vantor_tween.h"

namespace Vantor {
namespace {

using engine::Vector3;
using Utils::Vantor_Tween;

// SetUp must create the canvas before a panel is made, since Panel parents to it. first and second
// point to the panels of the latest Make call.
class TransitionTest : public engine::testing::EngineTest {
 protected:
  // The script looks up CanvasGroup for opacity and Image for the picture, so a panel needs both
  // for its effects to be visible to the tests.
  engine::GameObject& Panel(const char* name, Vector3 at) {
    auto& panel = Create(name, &canvas->transform());
    engine::RectTransform::Of(panel);
    panel.transform().SetLocalPosition(at);
    panel.AddComponent<engine::CanvasGroup>();
    panel.AddComponent<engine::Image>();
    return panel;
  }
  // A transition over two fresh panels, made as a template copy so that it is created with its
  // fields set.
  Vantor_TransitionScript& Make(std::shared_ptr<Vantor_TransitionData> data, bool inStart) {
    // Both start coordinates are nonzero, so a slide along one axis also shows that the other
    // coordinate goes to 0.
    first = &Panel("First", {50, 70, 0});
    second = &Panel("Second", {-50, -70, 0});
    // The builder captures locals by reference, which works because Instantiate runs it before
    // Make returns. The fields have to be set here, as Awake reads them to copy the data and to
    // decide whether to start.
    engine::Prefab prefab{"Transition", [&](engine::GameObject& root) {
                            auto& script = root.AddComponent<Vantor_TransitionScript>();
                            script.myTransitionData = data;
                            script.firstImage = first;
                            script.secondImage = second;
                            script.inStart = inStart;
                          }};
    return *engine::Instantiate(prefab).GetComponent<Vantor_TransitionScript>();
  }
  // The second panel's targets mirror the first's, so a mix-up between panels or axes gives a
  // visibly different end position.
  static std::shared_ptr<Vantor_TransitionData> Data(TransitionType type, AxisType axis) {
    auto d = std::make_shared<Vantor_TransitionData>();
    d->transitionType = type;
    d->axisType = axis;
    d->tweenType = TweenType::easeInOutQuad;
    d->oneImageTransition = "PanelA";
    d->secondImageTransition = "PanelB";
    d->hasAlpha = true;
    d->alpha = 0.5f;
    d->timeBetweenTransition = 1;
    d->finishXpos = 300;
    d->finishYpos = 400;
    d->finishXpos2 = -300;
    d->finishYpos2 = -400;
    return d;
  }
  static float Alpha(engine::GameObject* panel) { return panel->GetComponent<engine::CanvasGroup>()->alpha; }
  static std::string Picture(engine::GameObject* panel) {
    return panel->GetComponent<engine::Image>()->sprite;
  }

  void SetUp() override {
    auto& c = Create("Canvas");
    canvas = &c;
    c.AddComponent<engine::Canvas>();
  }
  engine::GameObject* canvas = nullptr;
  engine::GameObject* first = nullptr;
  engine::GameObject* second = nullptr;
};

// Axis 7 lies outside the enum: the pictures are still set, because Awake assigns them before the
// run, but the run gives up before it touches opacity or position. With one panel, the second
// keeps its place, its opacity of 1 and its empty picture.
TEST_F(TransitionTest, PanelsGetTheirOpacityAtOnceAndSlideToTheirTargets) {
  struct Case {
    const char* what;
    TransitionType type;
    int axis;
    Vector3 firstEnd, secondEnd;
    float alpha;  // both panels' opacity after the first frame (1: untouched)
  };
  const Case cases[] = {
      {"one panel along x", TransitionType::oneImageTransition, 0, {300, 0, 0}, {-50, -70, 0}, 0.5f},
      {"one panel along y", TransitionType::oneImageTransition, 1, {0, 400, 0}, {-50, -70, 0}, 0.5f},
      {"two panels, both axes", TransitionType::twoImageTransition, 2, {300, 400, 0}, {-300, -400, 0}, 0.5f},
      {"two panels along x", TransitionType::twoImageTransition, 0, {300, 0, 0}, {-300, 0, 0}, 0.5f},
      {"an unknown axis: nothing", TransitionType::oneImageTransition, 7, {50, 70, 0}, {-50, -70, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(Data(c.type, static_cast<AxisType>(c.axis)), /*inStart=*/true);
    Frame(1);
    const bool two = c.type == TransitionType::twoImageTransition;
    EXPECT_FLOAT_EQ(Alpha(first), c.alpha);
    EXPECT_FLOAT_EQ(Alpha(second), two ? c.alpha : 1);
    EXPECT_EQ(Picture(first), "PanelA");
    EXPECT_EQ(Picture(second), two ? "PanelB" : "");
    AdvanceSeconds(0.5);
    // 31 frames into the one-second slide, along the in-out quadratic curve.
    const float blend = engine::Evaluate(engine::Ease::InOutQuad, 31.0f / 60.0f);
    // At 31/60 the curve gives 1 - 2 * (29/60)^2, about 0.533. For the target (300, 0, 0) that
    // puts the panel near (183, 33, 0).
    const Vector3 mid = Vector3{50, 70, 0} + (c.firstEnd - Vector3{50, 70, 0}) * blend;
    EXPECT_NEAR(Vector3::Distance(first->transform().localPosition(), mid), 0, 0.5f);
    // Brings the total to about 1.1 s, past the one-second slide, so the end positions can be
    // compared exactly.
    AdvanceSeconds(0.6);
    EXPECT_EQ(first->transform().localPosition(), c.firstEnd);
    EXPECT_EQ(second->transform().localPosition(), c.secondEnd);
    // The next Make overwrites both pointers, so this case's panels have to be destroyed while
    // they can still be reached.
    engine::Destroy(first);
    engine::Destroy(second);
    Frame(1);
  }
}

// The numbers 30 and -1 lie just outside the two ends of the enum and must give no curve. The
// second half runs a whole transition with number 30: neither position nor opacity changes,
// because the curve is checked before the fade.
TEST_F(TransitionTest, EachCurveNumberSelectsItsCurveAndUnknownNumbersMoveNothing) {
  struct Case {
    int type;
    std::optional<engine::Ease> ease;
  };
  const Case cases[] = {{0, engine::Ease::InSine},
                        {13, engine::Ease::OutElastic},
                        {15, engine::Ease::InQuad},
                        {26, engine::Ease::InOutBack},
                        {29, engine::Ease::InOutBounce},
                        {30, std::nullopt},
                        {-1, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(Vantor_TransitionScript::CurveOf(static_cast<TweenType>(c.type)), c.ease);
  }
  auto data = Data(TransitionType::oneImageTransition, AxisType::onlyXaxis);
  data->tweenType = static_cast<TweenType>(30);
  Make(data, true);
  AdvanceSeconds(1.2);
  EXPECT_EQ(first->transform().localPosition(), (Vector3{50, 70, 0}));
  EXPECT_FLOAT_EQ(Alpha(first), 1);
}

// Awake has copied the numbers by the time the asset is edited. The later run therefore goes along
// y, as the asset now says, but to 400 rather than 999, in 1 s rather than 5 s, and with opacity
// 0.5 rather than 0.1.
TEST_F(TransitionTest, WithoutInStartOnlyThePicturesAreSetAndLaterRunsReadCurveAndAxisAfresh) {
  auto data = Data(TransitionType::twoImageTransition, AxisType::onlyXaxis);
  Vantor_TransitionScript& script = Make(data, false);
  AdvanceSeconds(1.2);
  EXPECT_EQ(Picture(second), "PanelB");
  EXPECT_EQ(first->transform().localPosition(), (Vector3{50, 70, 0}));
  EXPECT_FLOAT_EQ(Alpha(first), 1);
  // The axis and curve come from the asset at each run; the copied targets, time and opacity do not.
  data->axisType = AxisType::onlyYaxis;
  // These three edits must have no effect on the run below.
  data->finishYpos = 999;
  data->timeBetweenTransition = 5;
  data->alpha = 0.1f;
  script.TwoImageTransition();
  AdvanceSeconds(1.1);
  EXPECT_EQ(first->transform().localPosition(), (Vector3{0, 400, 0}));
  EXPECT_EQ(second->transform().localPosition(), (Vector3{0, -400, 0}));
  EXPECT_FLOAT_EQ(Alpha(first), 0.5f);
}

// A linear move of 10 units in 1 s stands at 2.5 after a quarter of the time, where an in-quad
// curve would be at about 0.6. The closing check uses a number inside the table: in-quad at half
// time gives 0.5 * 0.5 * 10 = 2.5, where a linear move would be at 5.
TEST_F(TransitionTest, TweenNumbersOutsideTheLibrarysTableMoveLinearly) {
  for (int number : {1, 99, 0, -5}) {
    SCOPED_TRACE(number);
    auto& box = Create("Box");
    Vantor_Tween::TweenCurveAndLoop(box, {10, 0, 0}, 1, number, false, 1);
    AdvanceSeconds(0.25);
    EXPECT_NEAR(box.transform().localPosition().x, 2.5f, 0.2f);
    // Each number gets its own box, so a move always starts from a new object.
    engine::Destroy(&box);
    Frame(1);
  }
  auto& box = Create("Box");
  Vantor_Tween::TweenCurveAndLoop(box, {10, 0, 0}, 1, 3, false, 1);  // 3: in-quad
  AdvanceSeconds(0.5);
  EXPECT_NEAR(box.transform().localPosition().x, 2.5f, 0.3f);
}

// One pass takes 1 s, so after 1.5 s the counted box is halfway through its second pass and the
// ping-pong box halfway back, both near x = 5. After 3.1 s the three counted passes are over and
// that box rests at 10, while the ping-pong box is still moving ten seconds later.
TEST_F(TransitionTest, LoopCountRepeatsTheMoveAndPingPongGoesBackAndForthWithoutEnd) {
  auto& counted = Create("Counted");
  auto& pingPong = Create("PingPong");
  Vantor_Tween::setEaseLinear(counted, {10, 0, 0}, 1, false, 3);
  Vantor_Tween::setEaseLinear(pingPong, {10, 0, 0}, 1, true, 3);
  AdvanceSeconds(1.5);
  EXPECT_NEAR(counted.transform().localPosition().x, 5, 0.3f)
      << "the second pass starts again from the start";
  EXPECT_NEAR(pingPong.transform().localPosition().x, 5, 0.3f) << "halfway back";
  AdvanceSeconds(1.6);
  EXPECT_EQ(counted.transform().localPosition().x, 10);
  EXPECT_FALSE(engine::Tween::IsTweening(counted)) << "three passes";
  AdvanceSeconds(10);
  EXPECT_TRUE(engine::Tween::IsTweening(pingPong)) << "the count is ignored";
}

}  // namespace
}  // namespace Vantor
