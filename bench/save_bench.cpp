// Save file costs on the main thread. A save runs on every money change, so the save
// benchmarks report the 99th percentile of single calls as "p99_us":
//   BM_SaveDataSync        the synchronous atomic replace (write, fsync, rename, folder fsync);
//   BM_SaveData            SaveLoad::SaveData in a runtime: what a save costs the main thread
//                          (data folder, encoding, hand-over to the background writer);
//   BM_SaveDataBackground  the writer's hand-over alone (encoding plus Submit);
//   BM_Serialize           the encoding alone;  BM_LoadData  reading and decoding the file.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/io/background_writer.h"
#include "game/save/character_data.h"
#include "game/save/save_load.h"

namespace {

std::string BenchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wendlow-save-bench-XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

CharacterData Sample() {
  CharacterData d = CharacterData::NewGame();
  d.characterName = "Driver";
  d.myMoney = 5'000'000'000;
  return d;
}

void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  state.counters["max_us"] = micros.back();
}

void BM_SaveDataSync(benchmark::State& state) {
  const std::string folder = BenchFolder();
  const std::string path = folder + "/VantorWendlow.customsave";
  CharacterData data = Sample();
  std::vector<double> micros;
  for (auto _ : state) {
    ++data.myMoney;
    auto start = std::chrono::steady_clock::now();
    std::string error = SaveLoad::SaveDataTo(path, data);
    auto end = std::chrono::steady_clock::now();
    if (!error.empty()) state.SkipWithError(error.c_str());
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  ReportPercentiles(state, micros);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveDataSync)->Unit(benchmark::kMicrosecond);

void BM_SaveData(benchmark::State& state) {
  const std::string folder = BenchFolder();
  engine::RuntimeOptions options;
  options.dataDir = folder;
  options.logToConsole = false;
  options.logToFile = false;
  std::vector<double> micros;
  {
    engine::Runtime runtime(options);
    CharacterData data = Sample();
    for (auto _ : state) {
      ++data.myMoney;
      auto start = std::chrono::steady_clock::now();
      SaveLoad::SaveData(data);
      auto end = std::chrono::steady_clock::now();
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    SaveLoad::Flush();
  }
  ReportPercentiles(state, micros);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveData)->Unit(benchmark::kMicrosecond);

void BM_SaveDataBackground(benchmark::State& state) {
  const std::string folder = BenchFolder();
  const std::string path = folder + "/VantorWendlow.customsave";
  CharacterData data = Sample();
  std::vector<double> micros;
  {
    engine::io::BackgroundWriter writer;
    for (auto _ : state) {
      ++data.myMoney;
      auto start = std::chrono::steady_clock::now();
      const std::vector<std::uint8_t> bytes = data.Serialize();
      writer.Submit(path, std::string(bytes.begin(), bytes.end()));
      auto end = std::chrono::steady_clock::now();
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    writer.Flush();
    if (!writer.TakeErrors().empty()) state.SkipWithError("write failed");
  }
  ReportPercentiles(state, micros);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveDataBackground)->Unit(benchmark::kMicrosecond);

void BM_Serialize(benchmark::State& state) {
  CharacterData data = Sample();
  for (auto _ : state) benchmark::DoNotOptimize(data.Serialize());
}
BENCHMARK(BM_Serialize);

// LoadDataFrom: read and decode (the engine-facing LoadData adds a flush and a folder scan).
void BM_LoadData(benchmark::State& state) {
  const std::string folder = BenchFolder();
  const std::string path = folder + "/VantorWendlow.customsave";
  SaveLoad::SaveDataTo(path, Sample());
  for (auto _ : state) {
    auto loaded = SaveLoad::LoadDataFrom(path);
    if (!loaded.record) state.SkipWithError("no record");
    benchmark::DoNotOptimize(loaded);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadData)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
