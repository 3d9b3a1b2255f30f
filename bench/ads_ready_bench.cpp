// What one readiness question costs the game: ZephSDK::IsInterstitialReady and IsRewardedReady
// per call, in a running city whose SDK has started its provider and loaded both units (through
// the mechanisms, the provider and the device's mediation SDK, call log included).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_session.h"
#include "engine/core/runtime.h"
#include "sdk/zeph_sdk.h"

namespace {

// One city for all the benchmarks of this program: started, consent accepted, ads loaded. It is
// kept to the end of the process (its threads end with it).
std::filesystem::path DataDir() {
  return std::filesystem::temp_directory_path() / ("wendlow-ads-bench-" + std::to_string(::getpid()));
}

app::GameSession* City() {
  static app::GameSession* session = [] {
    auto dir = DataDir();
    std::filesystem::remove_all(dir);
    auto s = std::make_unique<app::GameSession>(app::GameSession::Options{dir.string(), 1, true, false});
    if (!s->Start("city", false)) return static_cast<app::GameSession*>(nullptr);
    // 30 s: the popup's acceptance, attribution, the provider and both units' loads.
    for (int f = 0; f < 30 * 60; ++f) s->runtime().Frame();
    return s.release();
  }();
  return session;
}

void BM_IsInterstitialReady(benchmark::State& state) {
  if (!City() || !Talvex::Zeph::ZephSDK::InitializationComplete()) {
    state.SkipWithError("the SDK's ads did not start");
    return;
  }
  state.counters["ready"] = Talvex::Zeph::ZephSDK::IsInterstitialReady("Interstitial");
  for (auto _ : state) benchmark::DoNotOptimize(Talvex::Zeph::ZephSDK::IsInterstitialReady("Interstitial"));
}
BENCHMARK(BM_IsInterstitialReady);

void BM_IsRewardedReady(benchmark::State& state) {
  if (!City() || !Talvex::Zeph::ZephSDK::InitializationComplete()) {
    state.SkipWithError("the SDK's ads did not start");
    return;
  }
  state.counters["ready"] = Talvex::Zeph::ZephSDK::IsRewardedReady("RV_BusUpgrade");
  for (auto _ : state) benchmark::DoNotOptimize(Talvex::Zeph::ZephSDK::IsRewardedReady("RV_BusUpgrade"));
}
BENCHMARK(BM_IsRewardedReady);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The city's data folder (its device call log holds every question asked) goes with the run.
  std::error_code ignored;
  std::filesystem::remove_all(DataDir(), ignored);
  return 0;
}
