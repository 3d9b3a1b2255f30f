#include "engine/core/profile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace engine::profile {
namespace {

std::uint64_t fakeAllocations = 0;
std::uint64_t FakeCount() { return fakeAllocations; }

// Time and allocations are charged to the innermost phase running: a save inside an Update costs
// the save, not the Update; nothing is charged once profiling is off.
TEST(Profile, NestedPhasesAreChargedExclusively) {
  fakeAllocations = 0;
  SetEnabled(true, &FakeCount);
  {
    Scope updates(Phase::Updates);
    fakeAllocations += 2;
    {
      Scope saves(Phase::Saves);
      fakeAllocations += 5;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    fakeAllocations += 1;
  }
  fakeAllocations += 100;  // outside every phase
  EXPECT_EQ(Allocations(Phase::Updates), 3u);
  EXPECT_EQ(Allocations(Phase::Saves), 5u);
  EXPECT_EQ(Allocations(Phase::PhysicsStep), 0u);
  EXPECT_GE(Seconds(Phase::Saves), 0.019);
  EXPECT_LT(Seconds(Phase::Updates), Seconds(Phase::Saves));

  SetEnabled(false);
  {
    Scope late(Phase::LateUpdates);
    fakeAllocations += 7;
  }
  EXPECT_EQ(Allocations(Phase::LateUpdates), 0u);
  EXPECT_EQ(Seconds(Phase::Saves), 0);  // turning it off or on starts from zero
}

}  // namespace
}  // namespace engine::profile
