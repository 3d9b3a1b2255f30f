#include "engine/task/task.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/testing/engine_test.h"

namespace engine {
namespace {

using TaskTest = testing::EngineTest;

Task<int> AddOne(Task<int> in) {
  int v = co_await in;
  co_return v + 1;
}

Task<> Fails(Task<int> in) {
  co_await in;
  throw std::runtime_error("failed after await");
}

// ctest-label: tsan
TEST_F(TaskTest, CompletionOnAWorkerResumesOnTheMainThreadAtTheNextFrame) {
  TaskCompletionSource<int> source;
  std::thread::id resumedOn;
  auto probe = [&](Task<int> in) -> Task<int> {
    int v = co_await in;
    resumedOn = std::this_thread::get_id();
    co_return v;
  };
  Task<int> t = AddOne(probe(source.GetTask()));
  std::thread worker([&] { source.SetResult(41); });
  worker.join();
  EXPECT_FALSE(t.IsCompleted());
  Frame(1);
  ASSERT_TRUE(t.IsCompleted());
  EXPECT_EQ(t.Result(), 42);
  EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST_F(TaskTest, FailuresTravelInsideTheTask) {
  TaskCompletionSource<int> source;
  Task<> t = Fails(source.GetTask());
  source.SetResult(1);
  ASSERT_TRUE(t.IsFaulted());
  EXPECT_THROW(t.Result(), std::runtime_error);
  TaskCompletionSource<int> failing;
  Task<int> u = AddOne(failing.GetTask());
  failing.SetException(std::make_exception_ptr(std::logic_error("no")));
  EXPECT_THROW(u.Result(), std::logic_error);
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

// ctest-label: tsan
TEST_F(TaskTest, ContinueWithRunsOnTheMainThread) {
  TaskCompletionSource<> source;
  int calls = 0;
  source.GetTask().ContinueWith([&](const Task<>& done) {
    EXPECT_TRUE(done.IsCompletedSuccessfully());
    ++calls;
  });
  std::thread([&] { source.SetResult(); }).join();
  EXPECT_EQ(calls, 0);
  Frame(1);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace engine
