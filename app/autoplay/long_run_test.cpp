// Thirty simulated minutes of the city from a new game, seeds 1 and 2, played by the autoplay
// driver: what a careful tester watches through a long run. Each seed runs once for the whole
// suite; the tests read what it recorded.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <numeric>
#include <string>

#include "app/autoplay/autoplay_driver.h"
#include "app/game_session.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/progress/character.h"
#include "game/seats/seat_status.h"
#include "game/stations/passenger.h"
#include "game/stations/station_status.h"

namespace app {
namespace {

struct LongRun {
  int worstSeatExcess = -1000;     // largest (sum of the colour counts - filled seats) seen
  int worstQueueExcess = -1000;    // largest (queue length - station maximum) seen
  std::size_t mostPassengers = 0;  // passenger objects in the scene, at most
  double districtFourOpenedAt = -1;
  long orangeAtDistrictFour = 0;
  long orangeAtEnd = 0;
  double longestGoalSeconds = 0;
  std::string longestGoal;
};

LongRun Play(std::uint64_t seed, double minutes) {
  LongRun run;
  auto dir = std::filesystem::temp_directory_path() /
             ("wendlow-long-run-" + std::to_string(::getpid()) + "-" + std::to_string(seed));
  std::filesystem::remove_all(dir);
  {
    GameSession session({dir.string(), seed, true, false});
    EXPECT_TRUE(session.Start("city", false));
    engine::Runtime& rt = session.runtime();
    rt.Frame();
    AutoplayDriver* driver = session.EnableAutoplay();
    EXPECT_NE(driver, nullptr);
    if (!driver) return run;
    SeatStatus* seats = engine::Scene::FindWithTag("Player")->GetComponent<SeatStatus>();
    const std::vector<StationStatus*> stations = engine::Scene::FindObjectsOfType<StationStatus>();
    std::string goal;
    double goalSince = 0;
    const long frames = static_cast<long>(minutes * 3600);
    for (long f = 0; f < frames; ++f) {
      rt.Frame();
      auto counts = seats->ColourCounts();
      run.worstSeatExcess = std::max(run.worstSeatExcess,
                                     std::accumulate(counts.begin(), counts.end(), 0) - seats->fullSeatCount);
      // A goal is held from the moment it was chosen until another one is.
      if (driver->goalName() != goal || driver->goalSince() != goalSince) {
        goal = driver->goalName();
        goalSince = driver->goalSince();
      }
      double held = engine::Time::timeAsDouble - goalSince;
      if (held > run.longestGoalSeconds) {
        run.longestGoalSeconds = held;
        run.longestGoal = goal;
      }
      Character* c = Character::Instance.get();
      if (run.districtFourOpenedAt < 0 && c && c->city4) {
        run.districtFourOpenedAt = engine::Time::timeAsDouble;
        run.orangeAtDistrictFour = driver->deliveries[4];
      }
      if (f % 60 == 0) {
        for (StationStatus* s : stations)
          run.worstQueueExcess =
              std::max(run.worstQueueExcess, static_cast<int>(s->waitingPassengers.size()) - s->maxPassanger);
        run.mostPassengers =
            std::max(run.mostPassengers, engine::Scene::FindObjectsOfType<Passenger>().size());
      }
    }
    run.orangeAtEnd = driver->deliveries[4];
  }
  std::filesystem::remove_all(dir);
  return run;
}

class LongRunTest : public ::testing::TestWithParam<std::uint64_t> {
 public:
  static const LongRun& Run(std::uint64_t seed) {
    static std::map<std::uint64_t, LongRun> runs;
    auto it = runs.find(seed);
    if (it == runs.end()) it = runs.emplace(seed, Play(seed, 30)).first;
    return it->second;
  }
};

TEST_P(LongRunTest, ThePlayersBusNeverCountsMoreRidersThanFilledSeatsAndDeliversOrange) {
  const LongRun& run = Run(GetParam());
  EXPECT_LE(run.worstSeatExcess, 0);
  ASSERT_GE(run.districtFourOpenedAt, 0) << "district 4 opened";
  EXPECT_GT(run.orangeAtEnd, run.orangeAtDistrictFour) << "orange delivered after district 4 opened";
}

TEST_P(LongRunTest, StationQueuesAndPassengerObjectsStayBounded) {
  const LongRun& run = Run(GetParam());
  EXPECT_LE(run.worstQueueExcess, 0);
  // Ten stations of at most 7, the bus's 13 seats and the helpers' 12 at the most.
  EXPECT_LE(run.mostPassengers, 10u * 7 + 13 + 12);
}

TEST_P(LongRunTest, NoGoalIsHeldForMoreThanAFewMinutes) {
  const LongRun& run = Run(GetParam());
  EXPECT_LE(run.longestGoalSeconds, 180) << run.longestGoal;
}

INSTANTIATE_TEST_SUITE_P(Seeds, LongRunTest, ::testing::Values(1u, 2u));

}  // namespace
}  // namespace app
