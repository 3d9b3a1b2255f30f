/*
 * Checks that exceptions can be reported on several threads while another thread changes the
 * setting that decides whether they are thrown. Three workers call Throw in a loop and count what
 * they catch, a subscriber counts reports, and the main thread flips the setting through the
 * property tree. With the workers joined, the rest checks reporting without a throw.
 */
#include "framework/core/exceptions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/testing/engine_test.h"
#include "framework/core/property_tree.h"

namespace Quorvex {
namespace {

// Workers parse JSON while the main thread applies configuration: both reach the policy.
using ExceptionsThreadTest = engine::testing::EngineTest;

// ctest-label: tsan
TEST_F(ExceptionsThreadTest, WorkersReportWhileTheMainThreadChangesThePolicy) {
  PropertyTree diagnostics;
  Exceptions::Initialize(&diagnostics);
  std::atomic<int> thrown{0}, reported{0};
  auto subscription = Exceptions::SubscribeWouldThrow([&](const std::exception&) { ++reported; });
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;
  for (int w = 0; w < 3; ++w)
    workers.emplace_back([&] {
      while (!stop) {
        try {
          Exceptions::Throw(ArgumentNullException("key"));
        } catch (const ArgumentNullException&) {
          ++thrown;
        }
      }
    });
  auto* policy = diagnostics.GetProperty("throwExceptions");
  ASSERT_NE(policy, nullptr);
  // Goes past 400 flips until both counters have moved, so a late worker start cannot leave the
  // checks below without data.
  for (int i = 0; i < 400 || thrown == 0 || reported == 0; ++i) policy->SetValue(i % 2 ? "false" : "true");
  stop = true;
  for (auto& w : workers) w.join();
  EXPECT_GT(thrown.load(), 0);
  EXPECT_GT(reported.load(), 0);

  policy->SetValue("false");
  const int before = reported;
  EXPECT_NO_THROW(Exceptions::Throw(ArgumentNullException("key")));
  EXPECT_EQ(reported.load(), before + 1);
  Exceptions::UnsubscribeWouldThrow(subscription);
  Exceptions::Throw(ArgumentNullException("key"));
  EXPECT_EQ(reported.load(), before + 1);
  Exceptions::Deinitialize();
}

}  // namespace
}  // namespace Quorvex
