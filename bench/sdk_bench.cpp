// The publisher SDK, headless over the shipped device and framework:
//   BM_StartUpToInitializationComplete/<configuration>
//                       from the first ZephSDK::Instance() to InitializationComplete, on the
//                       virtual clock: the counter virtual_seconds is the unscaled time the start-up
//                       takes in the game (consent popup, remote configuration, deep-link waits,
//                       conversion data); the benchmark's own time is the wall time of the frames.
//   BM_IsInterstitialReady, BM_IsRewardedReady
//                       one readiness query with ads running (facade, mechanism, provider, the
//                       mediation SDK's stand-in and its call-log line), per call; p50/p99 in ns.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "device/device.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "framework/core/core.h"
#include "sdk/zeph_configuration.h"
#include "sdk/zeph_sdk.h"

namespace {

using Clock = std::chrono::steady_clock;
using Talvex::Zeph::ZephConfiguration;
using Talvex::Zeph::ZephSDK;

std::string BenchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wendlow-sdk-bench-XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

// The property lists the start-up is measured with (none: the shipped resource).
std::optional<ZephConfiguration> Configuration(int which) {
  const std::map<std::string, std::string> keys = {
      {"Facebook_appId", "1"}, {"AppsFlyer_appId", "com.vantor.wendlow"}, {"AppsFlyer_devKey", "k"}};
  auto with = [&](std::map<std::string, std::string> extra) {
    extra.insert(keys.begin(), keys.end());
    return ZephConfiguration(std::move(extra));
  };
  switch (which) {
    case 1:
      return with({});  // no waits: the provider right after consent
    case 2:
      return with({{"initialize_after_remote_config", "TRUE"}});
    case 3:
      return with({{"wait_for_deeplink", "TRUE"}});  // the default 6 s, then the conversion data
    default:
      return std::nullopt;
  }
}

const char* ConfigurationName(int which) {
  switch (which) {
    case 1:
      return "no_waits";
    case 2:
      return "after_remote_config";
    case 3:
      return "deeplink_default_wait";
    default:
      return "shipped";
  }
}

// A fresh program: the runtime, the phone's side, the framework, the SDK.
struct Program {
  explicit Program(const std::string& folder) : runtime(Options(folder)) {
    device::Install();
    Quorvex::Core::Load();
    ZephSDK::Instance();
  }
  ~Program() { Quorvex::Core::Reset(); }
  static engine::RuntimeOptions Options(const std::string& folder) {
    engine::RuntimeOptions options;
    options.dataDir = folder;
    options.logToConsole = false;
    options.logToFile = false;
    return options;
  }
  // Frames until ads run; the unscaled seconds it took, or -1 after a simulated minute.
  double RunUntilInitialized() {
    const double start = static_cast<float>(engine::Time::realtimeSinceStartup);
    for (int frame = 0; frame < 3600 && !ZephSDK::InitializationComplete(); ++frame) runtime.Frame();
    if (!ZephSDK::InitializationComplete()) return -1;
    return static_cast<float>(engine::Time::realtimeSinceStartup) - start;
  }
  engine::Runtime runtime;
};

void BM_StartUpToInitializationComplete(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  state.SetLabel(ConfigurationName(which));
  ZephConfiguration::UseForTests(Configuration(which));
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string folder = BenchFolder();  // a first session each time
    state.ResumeTiming();
    {
      Program program(folder);
      seconds = program.RunUntilInitialized();
    }
    state.PauseTiming();
    std::filesystem::remove_all(folder);
    state.ResumeTiming();
  }
  ZephConfiguration::UseForTests(std::nullopt);
  state.counters["virtual_seconds"] = seconds;
}
BENCHMARK(BM_StartUpToInitializationComplete)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

template <bool Rewarded>
void BM_Ready(benchmark::State& state) {
  const std::string folder = BenchFolder();
  ZephConfiguration::UseForTests(Configuration(1));
  std::vector<double> nanos;
  nanos.reserve(1 << 20);
  {
    Program program(folder);
    if (program.RunUntilInitialized() < 0) state.SkipWithError("ads did not start");
    for (int f = 0; f < 600; ++f) program.runtime.Frame();  // the units load
    bool ready = false;
    for (auto _ : state) {
      const auto t0 = Clock::now();
      ready = Rewarded ? ZephSDK::IsRewardedReady("RV_Bonus") : ZephSDK::IsInterstitialReady("Interstitial");
      nanos.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
      benchmark::DoNotOptimize(ready);
    }
    state.counters["ready"] = ready ? 1 : 0;
  }
  ZephConfiguration::UseForTests(std::nullopt);
  std::filesystem::remove_all(folder);
  if (!nanos.empty()) {
    std::sort(nanos.begin(), nanos.end());
    state.counters["p50_ns"] = nanos[nanos.size() / 2];
    state.counters["p99_ns"] = nanos[std::min(nanos.size() - 1, nanos.size() * 99 / 100)];
  }
}

void BM_IsInterstitialReady(benchmark::State& state) { BM_Ready<false>(state); }
void BM_IsRewardedReady(benchmark::State& state) { BM_Ready<true>(state); }
BENCHMARK(BM_IsInterstitialReady);
BENCHMARK(BM_IsRewardedReady);

}  // namespace

BENCHMARK_MAIN();
