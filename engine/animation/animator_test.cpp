#include "engine/animation/animator.h"
#include "engine/core/time.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

class AnimatorTest : public testing::EngineTest {
 protected:
  // A crossing: from x = -50 to x = 50 in 4 s, turning a little on the way.
  static AnimationClip Crossing() {
    AnimationClip clip;
    clip.name = "Crossing";
    clip.AddPositionKey(0, {-50, 0, 0}).AddPositionKey(4, {50, 0, 0});
    clip.AddEulerKey(0, {0, 90, 0}).AddEulerKey(4, {0, 90, 0});
    return clip;
  }
};

TEST_F(AnimatorTest, TriggerPlaysItsClipToTheEnd) {
  GameObject& train = Create("Train");
  Animator& anim = train.AddComponent<Animator>();
  anim.AddTriggerClip("Train", Crossing());
  int ended = 0;
  anim.clipEnded.Subscribe([&](std::string state) {
    EXPECT_EQ(state, "Crossing");
    ++ended;
  });

  Frame();
  EXPECT_FALSE(anim.IsPlaying());
  anim.SetTrigger("Train");
  Frame();  // fires this frame
  EXPECT_TRUE(anim.IsPlaying("Crossing"));
  AdvanceSeconds(2 - 1.0 / 60);
  EXPECT_NEAR(train.transform().localPosition().x, 0, 0.5f);
  EXPECT_NEAR(train.transform().localEulerAngles().y, 90, 0.01f);
  AdvanceSeconds(2.1);
  EXPECT_FALSE(anim.IsPlaying());
  EXPECT_EQ(ended, 1);
  EXPECT_FLOAT_EQ(train.transform().localPosition().x, 50);  // last pose holds
  EXPECT_EQ(anim.currentState(), "");
}

TEST_F(AnimatorTest, TriggerDuringAOneShotWaitsForItsEndAndResetTriggerCancels) {
  GameObject& train = Create("Train");
  Animator& anim = train.AddComponent<Animator>();
  anim.AddTriggerClip("Train", Crossing());
  anim.SetTrigger("Train");
  Frame();
  AdvanceSeconds(1);
  anim.SetTrigger("Train");
  Frame();
  EXPECT_TRUE(anim.GetTrigger("Train"));
  EXPECT_GT(train.transform().localPosition().x, -30);  // not restarted
  AdvanceSeconds(3.1);
  // The first crossing ended and the waiting trigger started a second one.
  EXPECT_TRUE(anim.IsPlaying("Crossing"));
  EXPECT_FALSE(anim.GetTrigger("Train"));
  EXPECT_LT(train.transform().localPosition().x, -30);

  anim.SetTrigger("Train");
  anim.ResetTrigger("Train");
  AdvanceSeconds(4.1);
  EXPECT_FALSE(anim.IsPlaying());
}

TEST_F(AnimatorTest, SpeedDisabledAndUnknownTriggers) {
  GameObject& train = Create("Train");
  Animator& anim = train.AddComponent<Animator>();
  anim.AddTriggerClip("Train", Crossing());
  anim.speed = 2;
  anim.Play("Crossing");
  AdvanceSeconds(1);
  EXPECT_NEAR(train.transform().localPosition().x, 0, 1.0f);  // half way after 1 s at double speed

  anim.SetEnabled(false);
  AdvanceSeconds(1);
  EXPECT_NEAR(train.transform().localPosition().x, 0, 1.0f);  // holds while disabled
  anim.SetEnabled(true);
  AdvanceSeconds(1.1);
  EXPECT_FALSE(anim.IsPlaying());

  anim.SetTrigger("Nope");
  anim.SetTrigger("Nope");
  Frame();
  EXPECT_EQ(log().Count("no state for trigger 'Nope'"), 1);
}

TEST_F(AnimatorTest, LoopingDefaultStateAndChildTracks) {
  GameObject& root = Create("Barrier");
  GameObject& arm = Create("Arm", &root.transform());
  Animator& anim = root.AddComponent<Animator>();
  AnimationClip idle;
  idle.loop = true;
  idle.AddEulerKey(0, {0, 0, 0}, "Arm").AddEulerKey(1, {0, 0, 80}, "Arm").AddEulerKey(2, {0, 0, 0}, "Arm");
  anim.AddState("Swing", idle);
  anim.defaultState = "Swing";
  AnimationClip drop;
  drop.AddPositionKey(0, {0, 0, 0}, "Arm").AddPositionKey(0.5f, {0, -1, 0}, "Arm");
  anim.AddTriggerClip("Drop", drop);

  AdvanceSeconds(5.0);  // two and a half loops: at the top of the swing
  EXPECT_TRUE(anim.IsPlaying("Swing"));
  EXPECT_NEAR(arm.transform().localEulerAngles().z, 80, 2.0f);

  anim.SetTrigger("Drop");  // a looping state does not hold a trigger back
  Frame();
  EXPECT_TRUE(anim.IsPlaying("Drop"));
  AdvanceSeconds(0.6);
  EXPECT_FLOAT_EQ(arm.transform().localPosition().y, -1);
  EXPECT_TRUE(anim.IsPlaying("Swing"));  // back to the default state
}

}  // namespace
}  // namespace engine
