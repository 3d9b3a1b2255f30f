/*
 * Tests the utilities, mostly by checking return values and captured log lines. The thread tests
 * run on the engine fixture, because they need its dispatcher: worker threads queue work and the
 * test thread drains it, by hand or by running a frame. The other suites need no engine fixture
 * and use plain tests. Several expected values depend on order, such as the sequence of queued
 * callbacks or the last message logged.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/task/task.h"
#include "engine/testing/engine_test.h"
#include "framework/testing/log_capture.h"
#include "framework/utility/cryptography_utility.h"
#include "framework/utility/font_utility.h"
#include "framework/utility/google_sheets_cache.h"
#include "framework/utility/performance.h"
#include "framework/utility/text_utility.h"
#include "framework/utility/thread_utility.h"

namespace Quorvex::Utility {
namespace {

using Quorvex::Testing::LogCapture;

class ThreadUtilityTest : public engine::testing::EngineTest {};

// ctest-label: tsan
TEST_F(ThreadUtilityTest, WorkerCallbacksRunAtTheNextDispatchInOrder) {
  ThreadUtility::InvokeAwaitingCallbacks();  // the dispatcher has run once
  std::vector<int> ran;
  // The loop index is captured by value, so each queued callback records its own number and the
  // order can be checked afterwards.
  std::thread worker([&] {
    EXPECT_FALSE(ThreadUtility::IsMainThread());
    for (int i = 0; i < 100; ++i) ThreadUtility::ExecuteOnMainThread([&ran, i] { ran.push_back(i); });
  });
  // After the join all 100 callbacks are queued and nothing else touches the vector, so it can be
  // read without a lock.
  worker.join();
  EXPECT_TRUE(ran.empty());  // queued, never run at once on the worker
  ThreadUtility::InvokeAwaitingCallbacks();
  ASSERT_EQ(ran.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
  // A second drain must find the queue empty and run nothing twice.
  ThreadUtility::InvokeAwaitingCallbacks();
  EXPECT_EQ(ran.size(), 100u);
}

// ctest-label: tsan
TEST_F(ThreadUtilityTest, OnTheMainThreadRunsAtOnceAndWarnsWhileNeverDispatched) {
  LogCapture capture;
  int calls = 0;
  // Nothing has drained the queue yet, so the callback runs at once and the warning appears.
  ThreadUtility::ExecuteOnMainThread([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(capture.Contains("ThreadUtility.InvokeAwaitingCallbacks was never called"));
  // This drain marks the dispatcher as used, which should silence the warning from here on.
  ThreadUtility::InvokeAwaitingCallbacks();
  capture.Clear();
  ThreadUtility::ExecuteOnMainThread([&] { ++calls; });
  // A null callback is ignored without a log line, so the count stays at 2 and the capture stays
  // empty.
  ThreadUtility::ExecuteOnMainThread(nullptr);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(capture.Lines().empty());
}

// ctest-label: tsan
TEST_F(ThreadUtilityTest, ConcurrentProducersLoseNothingWhileTheMainThreadDrains) {
  ThreadUtility::InvokeAwaitingCallbacks();
  // Atomic like the flag below; the flag is written on the joiner thread and read on this one.
  std::atomic<int> count{0};
  std::atomic<bool> done{false};
  std::vector<std::thread> producers;
  for (int t = 0; t < 4; ++t)
    producers.emplace_back([&] {
      for (int i = 0; i < 500; ++i) ThreadUtility::ExecuteOnMainThread([&] { count.fetch_add(1); });
    });
  // Joining on a separate thread leaves the test thread free to drain while the producers are
  // still queueing.
  std::thread joiner([&] {
    for (auto& p : producers) p.join();
    done = true;
  });
  while (!done) ThreadUtility::InvokeAwaitingCallbacks();
  joiner.join();
  // Callbacks may have been queued after the loop's last drain began, so one more drain is needed
  // once all producers have ended.
  ThreadUtility::InvokeAwaitingCallbacks();
  // Four producers with 500 callbacks each.
  EXPECT_EQ(count.load(), 2000);
}

// ctest-label: tsan
TEST_F(ThreadUtilityTest, PlatformCallbacksAndTaskCompletionsRunInTheOrderTheyWereQueued) {
  // One queue to the main thread: what a platform thread hands over through ThreadUtility and the
  // tasks it completes run in one frame, in the order queued.
  std::vector<std::string> ran;
  engine::TaskCompletionSource<int> first, second;
  // The lambda is kept in a variable because its coroutines use its captures after they suspend; a
  // temporary would be gone by then. The task and name are parameters, so they live in the
  // coroutine frame.
  auto awaiter = [&](engine::Task<int> task, std::string name) -> engine::Task<> {
    co_await task;
    ran.push_back(name);
  };
  engine::Task<> a = awaiter(first.GetTask(), "task 1");
  engine::Task<> b = awaiter(second.GetTask(), "task 2");
  std::thread platform([&] {
    // Callbacks and completions alternate, so two separate queues would show up as a different
    // order.
    ThreadUtility::ExecuteOnMainThread([&] { ran.push_back("callback 1"); });
    first.SetResult(1);
    ThreadUtility::ExecuteOnMainThread([&] { ran.push_back("callback 2"); });
    second.SetResult(2);
    ThreadUtility::ExecuteOnMainThread([&] { ran.push_back("callback 3"); });
  });
  platform.join();
  // Completing a task on the platform thread must not resume its awaiter there.
  EXPECT_TRUE(ran.empty());
  // A single frame has to deliver all five entries.
  Frame(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"callback 1", "task 1", "callback 2", "task 2", "callback 3"}));
}

// ctest-label: tsan
TEST_F(ThreadUtilityTest, NamedThreadLogsStartAndResult) {
  LogCapture capture;
  bool called = false;
  // The future completes after the callback, so the plain bool can be read once wait() returns.
  ThreadUtility::RunMethodInThread(
      "worker", [] {}, [&] { called = true; })
      .wait();
  EXPECT_TRUE(called);
  EXPECT_TRUE(capture.Contains("[Thread / worker] Started"));
  EXPECT_TRUE(capture.Contains("[Thread / worker] Result: Success"));

  // The exception stays on the worker: wait() returns normally and the failure is seen in the log.
  ThreadUtility::RunMethodInThread("bad", [] { throw std::runtime_error("boom"); }).wait();
  EXPECT_TRUE(capture.Contains("Exception while executing thread:\n"));
  EXPECT_TRUE(capture.Contains("[Thread / bad] Result: Unexpected error"));

  // Thrown without a nested cause, so the result is the plain "Aborted".
  ThreadUtility::RunMethodInThread("stop", [] { throw ThreadAbortException(); }).wait();
  EXPECT_TRUE(capture.Contains("Thread aborted while executing stop"));
  EXPECT_TRUE(capture.Contains("[Thread / stop] Result: Aborted"));

  // No thread is started, yet the returned future must be ready or wait() would hang.
  ThreadUtility::RunMethodInThread("none", nullptr).wait();
  EXPECT_TRUE(capture.Contains("Target method passed to the thread is null"));
}

TEST(TextUtility, SentenceCase) {
  EXPECT_EQ(TextUtility::ToSentenceCase("hELLO wORLD. gOOD dAY."), "Hello world. Good day.");
  // Outer spaces are trimmed, the space after the full stop is kept, and no closing full stop is
  // added.
  EXPECT_EQ(TextUtility::ToSentenceCase("  hELLO wORLD. gOOD dAY  "), "Hello world. Good day");
  // Blank text takes the early return and is not trimmed.
  EXPECT_EQ(TextUtility::ToSentenceCase("   "), "   ");
  EXPECT_EQ(TextUtility::ToSentenceCase(""), "");
  // The first letter takes two bytes in UTF-8, so this fails if upper-casing works on bytes.
  EXPECT_EQ(TextUtility::ToSentenceCase("éCOLE! oui", '!'), "École! Oui");
}

TEST(TextUtility, CasesByCulture) {
  // Turkish upper-cases i to a dotted capital, U+0130, while English gives a plain I.
  EXPECT_EQ(TextUtility::ToCase("istanbul", TextCaseFormat::UpperCase, "tr"), "\u0130STANBUL");
  EXPECT_EQ(TextUtility::ToCase("istanbul", TextCaseFormat::UpperCase, "en"), "ISTANBUL");
  EXPECT_EQ(TextUtility::ToCase("ÀB", TextCaseFormat::LowerCase), "àb");
  EXPECT_EQ(TextUtility::ToCase("hELLO wORLD", TextCaseFormat::TitleCase), "Hello World");
  EXPECT_EQ(TextUtility::ToCase("x.Y", TextCaseFormat::Raw), "x.Y");
  // The value 9 matches no case of the switch, so the error after it is reached.
  EXPECT_THROW(TextUtility::ToCase("x", static_cast<TextCaseFormat>(9)), ArgumentOutOfRangeException);
}

TEST(TextUtility, RightToLeftDetection) {
  EXPECT_TRUE(TextUtility::IsAnyCharacterRightToLeft("Shalom \u05e9 there"));
  EXPECT_TRUE(TextUtility::IsAnyCharacterRightToLeft("\u0645"));      // Arabic (AL)
  // An invisible mark counts too, because its bidirectional class is R.
  EXPECT_TRUE(TextUtility::IsAnyCharacterRightToLeft("a\u200f"));     // right-to-left mark
  EXPECT_TRUE(TextUtility::IsAnyCharacterRightToLeft("\U00010900"));  // Phoenician, outside the basic plane
  // Digits, accented Latin and an emoji have other classes, so the whole text is scanned.
  EXPECT_FALSE(TextUtility::IsAnyCharacterRightToLeft("Latin 123 \u00e9\U0001F600"));
  EXPECT_FALSE(TextUtility::IsAnyCharacterRightToLeft(""));
  try {
    // The byte 0xFF cannot occur in valid UTF-8; FAIL() catches a return without an exception.
    TextUtility::IsAnyCharacterRightToLeft("ab\xff");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("Exception in Right-To-Left text validation.\nOriginal string:\nab"),
              std::string::npos);
    // The dump covers the whole text, valid bytes included, in upper-case hexadecimal.
    EXPECT_NE(std::string(e.what()).find("\nHex string dump:\n61 62 FF\nInner exception:\n"),
              std::string::npos);
  }
}

TEST(CryptographyUtility, Md5Vectors) {
  EXPECT_EQ(CryptographyUtility::MD5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(CryptographyUtility::MD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(CryptographyUtility::MD5("The quick brown fox jumps over the lazy dog"),
            "9e107d9d372bb6826bd81d3542a419d6");
  // U+00E9 is C3 A9 in UTF-8, so both overloads must agree on the same two bytes.
  EXPECT_EQ(CryptographyUtility::MD5("\u00e9"),
            CryptographyUtility::MD5(std::span<const std::uint8_t>(std::vector<std::uint8_t>{0xC3, 0xA9})));
}

TEST(Performance, LogsMeasuredIntervalsAndMisuse) {
  LogCapture capture;
  Performance::StartExecution("k");
  // The second start is refused and the first start time stays, so the end below still finds the
  // key.
  Performance::StartExecution("k");
  EXPECT_TRUE(capture.Contains("The key k already is measured. ignoring"));
  Performance::EndExecution("k");
  auto messages = capture.Messages();
  ASSERT_FALSE(messages.empty());
  // rfind with position 0 tests for a prefix; the measured time after it varies from run to run.
  EXPECT_EQ(messages.back().rfind("Execution of k ended. Measured time: ", 0), 0u) << messages.back();
  EXPECT_NE(messages.back().find(" 60FPS frames"), std::string::npos);
  Performance::EndExecution("never");
  EXPECT_TRUE(capture.Contains("The key never already not being currently measured. ignoring"));
}

class LimitedFont : public Font {
 public:
  std::string Name() const override { return "limited"; }
  // Has ASCII only, so anything higher passes only through FontUtility's own exceptions.
  bool HasCharacter(char32_t c) const override { return c < 128; }
};

TEST(FontUtility, FallsBackAtTheFirstMissingCharacter) {
  LogCapture capture;
  auto font = std::make_shared<LimitedFont>();
  // The no-break space and U+2019 are above 127 and are accepted by FontHasCharacter, not by the
  // font.
  EXPECT_EQ(FontUtility::ValidateText(font, "plain\ttext\u00a0\u2019"), font);
  auto chosen = FontUtility::ValidateText(font, "caf\u00e9");
  EXPECT_EQ(chosen->Name(), "Arial.ttf");
  // The warning carries the character and its decimal code point: 0xE9 is 233.
  EXPECT_TRUE(capture.Contains("Unsupported character \u00e9 (233) in text \"caf\u00e9\""));
}

TEST(GoogleSheetsCache, PreferredSheetGuid) {
  GoogleSheetsCache cache;
  cache.preferredSheet = "b";
  // Both lists are still unset, which gives an empty identifier.
  EXPECT_EQ(cache.PreferredSheetGuid(), "");
  cache.sheetsNames = std::vector<std::string>{"a", "b"};
  cache.sheetsGuids = std::vector<std::string>{"1", "2"};
  // "b" is at index 1 of the names, and index 1 of the identifiers is "2".
  EXPECT_EQ(cache.PreferredSheetGuid(), "2");
  // No name matches, so the result is empty although both lists are present.
  cache.preferredSheet = "c";
  EXPECT_EQ(cache.PreferredSheetGuid(), "");
}

}  // namespace
}  // namespace Quorvex::Utility
