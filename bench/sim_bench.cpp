// The whole city at full speed, headless, played by the autoplay driver from a new game: the
// speed of simulated minutes 0 to 60 against minutes 60 to 120 (a game that keeps more and more
// objects slows down as it goes). speed_ratio is simulated seconds per wall-clock second.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/game_session.h"
#include "engine/core/runtime.h"

namespace {

void BM_SimulatedHour(benchmark::State& state) {
  const long startFrame = state.range(0) * 3600;
  const long hourFrames = 60 * 3600;
  for (auto _ : state) {
    state.PauseTiming();
    auto dir = std::filesystem::temp_directory_path() / ("wendlow-sim-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
      app::GameSession session({dir.string(), 1, true, false});
      if (!session.Start("city", false)) {
        state.SkipWithError("no city");
        break;
      }
      engine::Runtime& runtime = session.runtime();
      runtime.Frame();
      session.EnableAutoplay();
      for (long f = 0; f < startFrame; ++f) runtime.Frame();
      state.ResumeTiming();
      for (long f = 0; f < hourFrames; ++f) runtime.Frame();
      state.PauseTiming();
    }
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.counters["speed_ratio"] =
      benchmark::Counter(3600.0 * state.iterations(), benchmark::Counter::kIsRate);
}
// The argument is the simulated minute the timed hour starts at.
BENCHMARK(BM_SimulatedHour)->Arg(0)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
