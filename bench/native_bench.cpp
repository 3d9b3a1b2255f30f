// Main-thread costs of the native bridge, per call, with the device call log on:
//   BM_StaticCallLogged           a static native call with two arguments (class lookup done once,
//                                 method by name, the call-log line formatted and handed to the
//                                 background writer).
//   BM_ListenerCallbackToMainThread  a listener callback made on a native thread and handed back to
//                                 the main thread: the main thread's part (the dispatcher running it,
//                                 the handler found by name); the native thread's part (recording
//                                 and posting) is reported beside it.
// Both report p50/p99 in nanoseconds; the target is 1 µs per call on the main thread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <semaphore>
#include <thread>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/native/native_bridge.h"
#include "engine/native/native_instance.h"
#include "engine/native/native_object.h"
#include "engine/native/native_proxy.h"
#include "engine/task/dispatcher.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string BenchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wendlow-native-bench-XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

engine::RuntimeOptions Options(const std::string& folder) {
  engine::RuntimeOptions options;
  options.dataDir = folder;
  options.logToConsole = false;
  options.logToFile = false;
  return options;
}

void ReportPercentiles(benchmark::State& state, std::vector<double>& nanos, const char* prefix = "") {
  if (nanos.empty()) return;
  std::sort(nanos.begin(), nanos.end());
  state.counters[std::string(prefix) + "p50_ns"] = nanos[nanos.size() / 2];
  state.counters[std::string(prefix) + "p99_ns"] = nanos[std::min(nanos.size() - 1, nanos.size() * 99 / 100)];
}

void BM_StaticCallLogged(benchmark::State& state) {
  const std::string folder = BenchFolder();
  std::vector<double> nanos;
  nanos.reserve(1 << 20);
  {
    engine::Runtime runtime(Options(folder));
    auto cls = std::make_shared<engine::NativeInstance>("com.talvex.sdk.firebase.core.Analytics");
    cls->AddMethod("logEvent", [](const engine::NativeArgs& args) {
      args.ExpectCount(1, 2);
      return engine::NativeValue();
    });
    engine::NativeBridge::Current().RegisterClass(cls);
    engine::NativeClass analytics("com.talvex.sdk.firebase.core.Analytics");
    for (auto _ : state) {
      auto start = Clock::now();
      analytics.CallStatic("logEvent", "ad_impression", 3);
      nanos.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
    }
    engine::NativeBridge::Current().FlushCallLog();
  }
  ReportPercentiles(state, nanos);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StaticCallLogged);

void BM_ListenerCallbackToMainThread(benchmark::State& state) {
  const std::string folder = BenchFolder();
  std::vector<double> mainNanos, nativeNanos;
  {
    engine::Runtime runtime(Options(folder));
    auto proxy = engine::NativeProxy::Create("com.talvex.sdk.firebaseremoteconfig.EngineProxyListener",
                                             engine::NativeProxy::Delivery::MainThread);
    long delivered = 0;
    proxy->On("OnFetchSucceeded", [&](const engine::NativeArgs&) { ++delivered; });
    std::binary_semaphore go(0), posted(0);
    bool stop = false;
    double nativeCost = 0;
    std::thread native([&] {
      for (;;) {
        go.acquire();
        if (stop) return;
        auto start = Clock::now();
        proxy->Callback("OnFetchSucceeded");
        nativeCost = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        posted.release();
      }
    });
    for (auto _ : state) {
      state.PauseTiming();
      go.release();
      posted.acquire();
      nativeNanos.push_back(nativeCost);
      state.ResumeTiming();
      auto start = Clock::now();
      runtime.dispatcher().Drain();
      mainNanos.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
    }
    stop = true;
    go.release();
    native.join();
    if (delivered != static_cast<long>(mainNanos.size())) state.SkipWithError("a callback was lost");
  }
  ReportPercentiles(state, mainNanos);
  ReportPercentiles(state, nativeNanos, "native_");
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ListenerCallbackToMainThread);

}  // namespace

BENCHMARK_MAIN();
