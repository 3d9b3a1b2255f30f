// Costs of the cross-promotion queues and of reading the server's answer:
//   BM_IsAdAvailable      an interstitial controller's availability check over one placement of
//                         1,000 creatives, 100 of them still without their files, spread out (/0)
//                         or first in the queue (/1) (ns per call).
//   BM_GetAd              the same controller's request for an ad: the pick (the not-ready ones
//                         retried first), the ad object with a fresh identifier, registered
//                         (ns per call; the registered ads are cleared outside the timing).
//   BM_ReadQueueAnswer    reading a queue answer of 1,000 interstitials from its JSON text (µs).

#include <benchmark/benchmark.h>

#include <filesystem>

#include "crosspromo/ad_unit_configuration.h"
#include "crosspromo/controllers.h"
#include "crosspromo/nimbo/nimbo_records.h"
#include "engine/core/runtime.h"

namespace {

using namespace Quorvex::CrossPromo;

constexpr int kElements = 1000;
constexpr int kNotReady = 100;

engine::RuntimeOptions Options() {
  static std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "wendlow-promo-bench-XXXXXX").string();
    return std::string(::mkdtemp(pattern.data()));
  }();
  engine::RuntimeOptions options;
  options.dataDir = folder;
  options.logToConsole = false;
  options.logToFile = false;
  return options;
}

// A controller with one placement of kElements creatives, kNotReady of them without files yet:
// every tenth one, or (notReadyFirst) the first ones, which every scan passes first.
std::unique_ptr<InterstitialController> Controller(bool notReadyFirst = false) {
  auto controller = std::make_unique<InterstitialController>();
  controller->Attach(nullptr, nullptr, std::make_shared<InterstitialConfiguration>());
  std::vector<WaterfallEntry> entries;
  for (int i = 0; i < kElements; ++i) {
    WaterfallEntry e;
    e.internalId = "com.example.app" + std::to_string(i);
    e.targetPlacement = "default";
    e.displayName = "App " + std::to_string(i);
    e.hostAssetUrl = "http://127.0.0.1/ad.html";
    e.contentAssetsUrl["video"] = "http://127.0.0.1/creative" + std::to_string(i) + ".png";
    e.creationId = e.contentAssetsUrl["video"];
    entries.push_back(std::move(e));
  }
  controller->SetWaterfallsData(entries);
  AdQueue* queue = controller->FindQueue("default");
  for (int i = 0; i < kElements; ++i) {
    const bool missing =
        notReadyFirst ? i < kNotReady : i % (kElements / kNotReady) == kElements / kNotReady - 1;
    if (missing) continue;
    auto element = queue->At(i);
    element->localContentAssetUrl = "/tmp/creative" + std::to_string(i) + ".png";
    element->localHostAssetUrl = "/tmp/ad.html";
  }
  return controller;
}

// Argument 0: the not-ready creatives spread out; 1: they come first.
void BM_IsAdAvailable(benchmark::State& state) {
  engine::Runtime runtime(Options());
  auto controller = Controller(state.range(0) == 1);
  for (auto _ : state) benchmark::DoNotOptimize(controller->IsAdAvailableForPlacement("default"));
}
BENCHMARK(BM_IsAdAvailable)->Arg(0)->Arg(1);

void BM_GetAd(benchmark::State& state) {
  engine::Runtime runtime(Options());
  auto controller = Controller(state.range(0) == 1);
  int n = 0;
  for (auto _ : state) {
    auto ad = controller->GetAdForPlacement("default");
    benchmark::DoNotOptimize(ad);
    // After an impression the queue moves on, as the service does for a shown ad.
    controller->AdvanceQueue("default");
    if (++n % 1000 == 0) {
      state.PauseTiming();
      controller->activeAds.clear();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_GetAd)->Arg(0)->Arg(1);

std::string Answer() {
  std::string list;
  for (int i = 0; i < kElements; ++i) {
    const std::string n = std::to_string(i);
    list +=
        std::string(i ? "," : "") + R"({"app_id":"com.example.app)" + n + R"(","app_name":"App )" + n +
        R"(","app_type":"game","click_url":"http://127.0.0.1:8787/click/)" + n +
        R"(","impression_url":"http://127.0.0.1:8787/impression/)" + n +
        R"(","app_store_product_page_id":"","alternative_click_url":"","assets":{"html":"http://127.0.0.1:8787/ad.html","video":"http://127.0.0.1:8787/files/creative)" +
        n + R"(.png"}})";
  }
  return R"({"app":"com.vantor.wendlow","ad_units":{"interstitial":[)" + list + "]}}";
}

void BM_ReadQueueAnswer(benchmark::State& state) {
  const std::string text = Answer();
  for (auto _ : state) {
    auto answer = Nimbo::ReadQueueAnswer(text);
    benchmark::DoNotOptimize(answer);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadQueueAnswer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
