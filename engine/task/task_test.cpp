/*
 * Checks how tasks, their completion sources and the coroutines awaiting them behave when a
 * result, an exception or an abandoned source arrives from the main thread or from a worker. A
 * coroutine runs as soon as it is called, up to its first wait. A result set on the main thread
 * resumes it inside the SetResult call, while one set on a worker leaves it suspended until a
 * later Frame. Joining the worker before stepping a frame separates the two moments, so the
 * asserts on either side show which thread did the work.
 */
#include "engine/task/task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/core/behaviour.h"
#include "engine/core/time.h"
#include "engine/task/delay.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

using TaskTest = testing::EngineTest;
// Cases that cross threads (run under ThreadSanitizer too).
using TaskThreadTest = testing::EngineTest;

// Records the thread on which a coroutine's locals were destroyed.
struct DestroyedOn {
  // Must outlive the coroutine, so the tests declare the id before the task.
  std::thread::id* out;
  ~DestroyedOn() { *out = std::this_thread::get_id(); }
};

// An exception held by the awaited task is rethrown at the co_await, skips the addition and ends
// up in the returned task.
Task<int> AddOne(Task<int> in) {
  int v = co_await in;
  co_return v + 1;
}

// Throws only after being resumed, so the exception arises underneath the SetResult call and has
// to be stored in the task instead of reaching that caller.
Task<> Fails(Task<int> in) {
  co_await in;
  throw std::runtime_error("failed after await");
}

// ctest-label: tsan
TEST_F(TaskTest, CompletionOnAWorkerResumesOnTheMainThreadAtTheNextFrame) {
  TaskCompletionSource<int> source;
  std::thread::id resumedOn;
  // The lambda stays in a named variable because the suspended coroutine reaches its captures
  // through the closure object, which must still exist on resumption.
  auto probe = [&](Task<int> in) -> Task<int> {
    int v = co_await in;
    resumedOn = std::this_thread::get_id();
    co_return v;
  };
  // Two waits are chained: 41 passes through probe unchanged and AddOne makes it 42. A single
  // frame has to carry the result through both.
  Task<int> t = AddOne(probe(source.GetTask()));
  std::thread worker([&] { source.SetResult(41); });
  worker.join();
  // The result is already set here, so an unfinished task shows that the worker did not run the
  // coroutine itself.
  EXPECT_FALSE(t.IsCompleted());
  Frame(1);
  ASSERT_TRUE(t.IsCompleted());
  EXPECT_EQ(t.Result(), 42);
  EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST_F(TaskTest, FailuresTravelInsideTheTask) {
  TaskCompletionSource<int> source;
  Task<> t = Fails(source.GetTask());
  // No frame is stepped, since completing on the main thread resumes the coroutine at once.
  source.SetResult(1);
  ASSERT_TRUE(t.IsFaulted());
  EXPECT_THROW(t.Result(), std::runtime_error);
  TaskCompletionSource<int> failing;
  Task<int> u = AddOne(failing.GetTask());
  failing.SetException(std::make_exception_ptr(std::logic_error("no")));
  EXPECT_THROW(u.Result(), std::logic_error);
  // A source completes once. It already holds the exception, so the later result is refused with
  // false.
  EXPECT_FALSE(failing.TrySetResult(3));
}

TEST_F(TaskTest, AbandonedSourceDropsItsWaitersWithoutLeaking) {
  Task<int> t;
  {
    TaskCompletionSource<int> source;
    t = AddOne(source.GetTask());
  }
  EXPECT_FALSE(t.IsCompleted());
}

TEST_F(TaskTest, EveryAwaiterOfOneTaskResumesInTheOrderItStartedWaiting) {
  TaskCompletionSource<int> source;
  std::vector<int> order;
  auto awaiter = [&](Task<int> in, int id) -> Task<int> {
    int v = co_await in;
    order.push_back(id);
    co_return v + id;
  };
  Task<int> shared = source.GetTask();
  // The declarations initialise from left to right, which fixes the waiting order. With 10 they
  // give 10 + 1, 10 + 2 and 10 + 1; AddOne records no id, so order holds just 1 and 2.
  Task<int> first = awaiter(shared, 1), second = awaiter(shared, 2), third = AddOne(shared);
  source.SetResult(10);
  ASSERT_TRUE(first.IsCompleted());
  ASSERT_TRUE(second.IsCompleted());
  ASSERT_TRUE(third.IsCompleted());
  EXPECT_EQ(first.Result(), 11);
  EXPECT_EQ(second.Result(), 12);
  EXPECT_EQ(third.Result(), 11);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// ctest-label: tsan
TEST_F(TaskThreadTest, AWorkerCompletionAfterTheRuntimeIsGoneCompletesIntoNothing) {
  TaskCompletionSource<int> source;
  bool resumed = false;
  std::thread::id destroyedOn;
  auto awaiter = [&](Task<int> in) -> Task<> {
    // Lives in the coroutine frame, so its destructor also runs when the frame is destroyed while
    // still suspended.
    DestroyedOn guard{&destroyedOn};
    co_await in;
    resumed = true;
  };
  Task<> waiting = awaiter(source.GetTask());
  // The runtime the coroutine awaited under ends (a test ends while an HTTP time-out is pending):
  // its awaiting code goes with it, on the main thread.
  Restart();
  EXPECT_EQ(destroyedOn, std::this_thread::get_id());
  // The source still accepts its first result although nobody is waiting for it any more.
  std::thread([&] { EXPECT_TRUE(source.TrySetResult(1)); }).join();
  // Gives the new runtime a chance to run anything the late completion might have queued.
  Frame(2);
  EXPECT_FALSE(resumed);
  EXPECT_FALSE(waiting.IsCompleted());
}

// ctest-label: tsan
TEST_F(TaskThreadTest, TheLastSourceDroppedOnAWorkerDestroysTheAwaiterOnTheMainThread) {
  // Held by pointer so that ownership can move into the worker's lambda and end there.
  auto source = std::make_unique<TaskCompletionSource<int>>();
  std::thread::id destroyedOn;
  bool resumed = false;
  auto awaiter = [&](Task<int> in) -> Task<> {
    DestroyedOn guard{&destroyedOn};
    co_await in;
    resumed = true;
  };
  Task<> waiting = awaiter(source->GetTask());
  std::thread([s = std::move(source)]() mutable { s.reset(); }).join();
  // A default id also means the guard has not been destroyed at all yet; that waits for the next
  // frame.
  EXPECT_EQ(destroyedOn, std::thread::id());  // not on the worker
  Frame(1);
  EXPECT_EQ(destroyedOn, std::this_thread::get_id());
  EXPECT_FALSE(resumed);
  EXPECT_TRUE(waiting.IsAbandoned());
}

// ctest-label: tsan
TEST_F(TaskThreadTest, ManyWorkersCompletingTasksWhileTheMainThreadAwaitsLoseNothing) {
  constexpr int kTasks = 64;
  std::vector<TaskCompletionSource<int>> sources(kTasks);
  std::vector<Task<int>> results;
  for (auto& source : sources) results.push_back(AddOne(source.GetTask()));
  std::vector<std::thread> workers;
  // Worker w takes every fourth index from w, so worker 1 completes 1, 5, up to 61. The index sets
  // are disjoint and no two threads touch the same source.
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&, w] {
      for (int i = w; i < kTasks; i += 4) sources[static_cast<std::size_t>(i)].SetResult(i);
    });
  // Frames run while the workers are still completing sources, which is the overlap under test. A
  // lost completion would show as a loop that never ends.
  while (std::any_of(results.begin(), results.end(), [](const Task<int>& t) { return !t.IsCompleted(); }))
    Frame(1);
  for (auto& w : workers) w.join();
  for (int i = 0; i < kTasks; ++i) EXPECT_EQ(results[static_cast<std::size_t>(i)].Result(), i + 1);
}

// A routine hands no value back to its starter, so the outcome is left in public fields.
class TaskAwaitingBehaviour : public Behaviour {
 public:
  Routine Await(Task<int> task) {
    // Abandonment surfaces as an exception at the co_await, so value keeps what it held before.
    try {
      value = co_await task;
    } catch (const TaskAbandonedError&) {
      abandoned = true;
    }
  }
  int value = 0;
  bool abandoned = false;
};

// ctest-label: tsan
TEST_F(TaskThreadTest, ARoutineAwaitsATaskCompletedOnAWorker) {
  auto& behaviour = Create("awaiter").AddComponent<TaskAwaitingBehaviour>();
  TaskCompletionSource<int> source;
  behaviour.StartCoroutine(behaviour.Await(source.GetTask()));
  Frame(2);
  EXPECT_EQ(behaviour.value, 0);
  std::thread([&] { source.SetResult(7); }).join();
  Frame(1);
  EXPECT_EQ(behaviour.value, 7);

  // An already completed task does not suspend; an abandoned one ends the routine's wait.
  behaviour.StartCoroutine(behaviour.Await(Task<int>::FromResult(9)));
  // Checked without a frame in between: StartCoroutine already ran the routine through to the
  // assignment.
  EXPECT_EQ(behaviour.value, 9);
  auto dropped = std::make_unique<TaskCompletionSource<int>>();
  behaviour.StartCoroutine(behaviour.Await(dropped->GetTask()));
  dropped.reset();
  Frame(1);
  EXPECT_TRUE(behaviour.abandoned);
}

TEST_F(TaskTest, ATaskAwaitsADelayOnTheGameClock) {
  int steps = 0;
  auto poll = [&]() -> Task<> {
    co_await Delay(0.5f);
    ++steps;
    co_await DelayRealtime(0.5f);
    ++steps;
  };
  Task<> polling = poll();
  // The steps of 0.45 s and 0.1 s put the checks on either side of the first 0.5 s delay.
  AdvanceSeconds(0.45);
  EXPECT_EQ(steps, 0);
  AdvanceSeconds(0.1);
  EXPECT_EQ(steps, 1);
  // Real time runs on while the game is paused; game-time delays wait.
  Time::timeScale = 0;
  auto paused = [&]() -> Task<> {
    co_await Delay(0.1f);
    ++steps;
  };
  Task<> waitsForGameTime = paused();
  // Forty frames are about 0.67 s of real time, enough for the 0.5 s real-time delay.
  // AdvanceSeconds would not return here, because it waits for game time to pass.
  for (int i = 0; i < 40; ++i) Frame(1);
  EXPECT_EQ(steps, 2);
  EXPECT_TRUE(polling.IsCompleted());
  EXPECT_FALSE(waitsForGameTime.IsCompleted());
  Time::timeScale = 1;
  // Ten frames give about 0.17 s of game time, past the 0.1 s delay.
  for (int i = 0; i < 10; ++i) Frame(1);
  EXPECT_EQ(steps, 3);
}

// ctest-label: tsan
TEST_F(TaskTest, ContinueWithRunsOnTheMainThread) {
  TaskCompletionSource<> source;
  int calls = 0;
  source.GetTask().ContinueWith([&](const Task<>& done) {
    EXPECT_TRUE(done.IsCompletedSuccessfully());
    ++calls;
  });
  std::thread([&] { source.SetResult(); }).join();
  // The callback has not run on the worker; it waits for the frame below.
  EXPECT_EQ(calls, 0);
  Frame(1);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace engine
