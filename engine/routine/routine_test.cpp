/*
 * Checks when routines and Invoke timers run within the frame loop. Tests start the routines of
 * Host, move time on with Frame, FrameWithDelta or AdvanceSeconds, and compare what was left
 * behind: `log` keeps the order of events and `at` the moments of resumption. LateUpdate writes to
 * the same log, which shows on which side of it a routine resumed.
 */
#include "engine/routine/routine.h"

#include <gtest/gtest.h>

#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "engine/routine/detail/scheduler.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

class Host : public Behaviour {
 public:
  std::vector<std::string> log;
  // Game seconds, frame numbers or unscaled seconds, depending on the routine that filled it.
  std::vector<double> at;

  Routine WaitSeconds(float s) {
    log.push_back("before");
    co_await WaitForSeconds{s};
    at.push_back(Time::timeAsDouble);
    log.push_back("after");
  }
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await NextFrame{};
      at.push_back(static_cast<double>(Time::frameCount));
    }
  }
  Routine Inner() {
    log.push_back("inner start");
    co_await NextFrame{};
    log.push_back("inner end");
  }
  Routine Outer() {
    log.push_back("outer start");
    // The temporary Routine lives in this coroutine's frame until the await ends, which keeps
    // Inner's frame alive.
    co_await Inner();
    log.push_back("outer end");
  }
  Routine Throws() {
    // The wait comes first so that the exception is thrown on a later resume and not inside
    // StartCoroutine.
    co_await NextFrame{};
    throw std::runtime_error("routine failed");
  }
  // The flag is held by reference across the wait, so it must outlive the routine.
  Routine Until(bool& flag) {
    co_await WaitUntil{[&flag] { return flag; }};
    log.push_back("flag");
  }
  Routine EndOfFrame() {
    co_await WaitForEndOfFrame{};
    log.push_back("end of frame");
  }
  Routine Fixed() {
    co_await WaitForFixedUpdate{};
    log.push_back("fixed");
  }
  Routine Realtime(float s) {
    co_await WaitForSecondsRealtime{s};
    at.push_back(Time::realtimeAsDouble);
  }
  void LateUpdate() override { log.push_back("late"); }
};

using RoutineTest = testing::EngineTest;

TEST_F(RoutineTest, FirstStepRunsInsideStartCoroutine) {
  auto& h = Create("h").AddComponent<Host>();
  h.StartCoroutine(h.WaitSeconds(1));
  EXPECT_EQ(h.log, (std::vector<std::string>{"before"}));
}

TEST_F(RoutineTest, OneSecondWaitResumesOnTheFirstFrameAtOrAfterIt) {
  auto& h = Create("h").AddComponent<Host>();
  h.StartCoroutine(h.WaitSeconds(1));
  // Stops one 1/60 s frame short of the deadline; the next frame reaches 1.0 s.
  AdvanceSeconds(59.0 / 60);
  EXPECT_TRUE(h.at.empty());
  Frame(1);
  ASSERT_EQ(h.at.size(), 1u);
  EXPECT_NEAR(h.at[0], 1.0, 1e-6);
  // With 0.3 s frames, 1 s is first reached at 1.2 s.
  h.at.clear();
  // Game time counts from zero again, so the 1.2 s expected below is measured from the new start.
  Restart();
  auto& h2 = Create("h").AddComponent<Host>();
  h2.StartCoroutine(h2.WaitSeconds(1));
  for (int i = 0; i < 4; ++i) FrameWithDelta(0.3);
  ASSERT_EQ(h2.at.size(), 1u);
  EXPECT_NEAR(h2.at[0], 1.2, 1e-6);
}

TEST_F(RoutineTest, WaitsFollowGameTimeOrRealTime) {
  auto& h = Create("h").AddComponent<Host>();
  Time::timeScale = 0.5f;
  h.StartCoroutine(h.WaitSeconds(1));
  h.StartCoroutine(h.Realtime(1));
  AdvanceSeconds(0.6);         // game time: 1.2 s of frames
  EXPECT_EQ(h.at.size(), 1u);  // the realtime one
  // Game time is now 0.5 * (1.2 + 1.0) = 1.1 s, past the scaled wait of 1 s.
  AdvanceSeconds(0.5);
  EXPECT_EQ(h.at.size(), 2u);
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrameAfterUpdate) {
  auto& h = Create("h").AddComponent<Host>();
  // The routine starts in frame 1, so its three waits end in frames 2, 3 and 4.
  Frame(1);
  h.StartCoroutine(h.Frames(3));
  Frame(3);
  EXPECT_EQ(h.at, (std::vector<double>{2, 3, 4}));
}

TEST_F(RoutineTest, NestedRoutineRunsInsideTheOuterOne) {
  auto& h = Create("h").AddComponent<Host>();
  h.StartCoroutine(h.Outer());
  // Both lines are there before any frame has run: awaiting Inner enters it directly.
  EXPECT_EQ(h.log, (std::vector<std::string>{"outer start", "inner start"}));
  Frame(1);
  // Outer goes on in the same frame in which Inner ends, and both come before LateUpdate.
  EXPECT_EQ(h.log,
            (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end", "late"}));
}

TEST_F(RoutineTest, WaitUntilDoesNotWaitWhenTrueAndPollsEachFrame) {
  auto& h = Create("h").AddComponent<Host>();
  bool flag = true;
  h.StartCoroutine(h.Until(flag));
  // The predicate already held, so the body ran to its end inside StartCoroutine.
  EXPECT_EQ(h.log.back(), "flag");
  h.log.clear();
  flag = false;
  h.StartCoroutine(h.Until(flag));
  Frame(2);
  // Two frames were polled with the flag false, and neither may resume the routine.
  EXPECT_EQ(std::count(h.log.begin(), h.log.end(), "flag"), 0);
  flag = true;
  Frame(1);
  EXPECT_EQ(std::count(h.log.begin(), h.log.end(), "flag"), 1);
}

TEST_F(RoutineTest, EndOfFrameComesAfterLateUpdateAndFixedAfterTheStep) {
  auto& h = Create("h").AddComponent<Host>();
  h.StartCoroutine(h.EndOfFrame());
  Frame(1);
  EXPECT_EQ(h.log, (std::vector<std::string>{"late", "end of frame"}));
  h.log.clear();
  h.StartCoroutine(h.Fixed());
  // 0.02 s is enough for a physics step, which falls before LateUpdate in the frame.
  FrameWithDelta(0.02);
  EXPECT_EQ(h.log, (std::vector<std::string>{"fixed", "late"}));
}

TEST_F(RoutineTest, StoppedDeactivatedOrDestroyedRoutinesNeverResume) {
  auto& o = Create("h");
  auto& h = o.AddComponent<Host>();
  // Three routines, each ended in its own way: stopped by handle, cut off by deactivation, and
  // destroyed with the object. Activating the object again must not revive the second.
  auto handle = h.StartCoroutine(h.WaitSeconds(0.1f));
  h.StopCoroutine(handle);
  h.StartCoroutine(h.WaitSeconds(0.1f));
  o.SetActive(false);
  o.SetActive(true);
  h.StartCoroutine(h.WaitSeconds(0.1f));
  Destroy(&o);
  AdvanceSeconds(0.5);
  // The host is gone with its object, so the scheduler's own count is checked: none of the three
  // may still be counted as running.
  EXPECT_EQ(runtime().scheduler().runningRoutines(), 0u);
}

TEST_F(RoutineTest, InactiveObjectRefusesToStartARoutine) {
  auto& o = Create("sleeper");
  auto& h = o.AddComponent<Host>();
  o.SetActive(false);
  // A refused start returns a handle with id 0, which converts to false.
  EXPECT_FALSE(h.StartCoroutine(h.WaitSeconds(1)));
  EXPECT_TRUE(log().Contains("'sleeper' is inactive"));
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineAndIsLogged) {
  auto& h = Create("thrower").AddComponent<Host>();
  h.StartCoroutine(h.Throws());
  // The exception comes in the first frame; the second shows that the loop carries on after it.
  Frame(2);
  EXPECT_TRUE(log().Contains("Exception in routine of 'thrower': routine failed"));
  EXPECT_EQ(runtime().scheduler().runningRoutines(), 0u);
}

TEST_F(RoutineTest, InvokeAndInvokeRepeatingFireOnGameTime) {
  auto& h = Create("h").AddComponent<Host>();
  int once = 0, repeated = 0;
  h.Invoke([&] { ++once; }, 0.5f);
  // The name is what IsInvoking and CancelInvoke use to find this timer again.
  h.InvokeRepeating([&] { ++repeated; }, 0.1f, 0.2f, "tick");
  AdvanceSeconds(1.0);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeated, 5);  // 0.1, 0.3, 0.5, 0.7, 0.9
  EXPECT_TRUE(h.IsInvoking("tick"));
  h.CancelInvoke("tick");
  // A full second would have brought about five more calls, so an unchanged count proves the
  // cancel worked.
  AdvanceSeconds(1.0);
  EXPECT_EQ(repeated, 5);
  h.RegisterMessage("Ping", [&](const std::string&) { ++once; });
  // Invoke also takes the name of a registered message; this call raises `once` from 1 to 2.
  h.Invoke("Ping", 0.1f);
  AdvanceSeconds(0.2);
  EXPECT_EQ(once, 2);
}

}  // namespace
}  // namespace engine
