#include "engine/core/main_thread.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/time.h"
#include "engine/random/random.h"
#include "engine/settings/stored_settings.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

// Not run under ThreadSanitizer (a death test forks): the checks are what it would find.
using MainLoopOwnedState = testing::EngineTest;

// ctest-label: tsan
TEST_F(MainLoopOwnedState, OnlyTheRuntimesThreadIsTheMainThread) {
  EXPECT_TRUE(IsMainThread());
  bool onWorker = true;
  std::thread([&] { onWorker = IsMainThread(); }).join();
  EXPECT_FALSE(onWorker);
}

#ifndef NDEBUG
TEST_F(MainLoopOwnedState, TheClockTheStoredSettingsAndTheRandomSourceRefuseOtherThreads) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    void (*use)();
  } cases[] = {
      {"engine::StoredSettings", [] { StoredSettings::GetInt("key"); }},
      {"engine::Random", [] { Random::value(); }},
      {"engine::Time", [] { static_cast<void>(static_cast<float>(Time::deltaTime)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.use();  // fine on the main thread
    EXPECT_DEATH(std::thread(c.use).join(), std::string(c.what) + " is main thread only");
  }
}
#endif

}  // namespace
}  // namespace engine
