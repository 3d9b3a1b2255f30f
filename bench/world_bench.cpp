// Costs of the road scene on the main thread:
//   BM_RoadSceneSecond   one simulated second (60 frames, 50 physics steps) of the road scene
//                        with the wheel car driving and chunks being laid; reported per second
//                        of game time, so under 1 s of wall time means faster than real time;
//   BM_PlaceChunk        one RoadGenerator::SelectRoadToSpawn (cursor, draws, building a chunk
//                        with its colliders, exit zone and props).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/joystick.h"
#include "game/scene/road_scene.h"
#include "toolkit/road/road_generator.h"

namespace {

engine::RuntimeOptions Options() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wendlow-world-bench-XXXXXX").string();
  engine::RuntimeOptions o;
  o.dataDir = ::mkdtemp(pattern.data());
  o.logToConsole = false;
  o.logToFile = false;
  return o;
}

void BM_RoadSceneSecond(benchmark::State& state) {
  auto options = Options();
  auto runtime = std::make_unique<engine::Runtime>(options);
  game::BuildRoadScene(runtime->activeScene());
  runtime->Frame(1.0 / 60.0);
  engine::GameObject* car = engine::Scene::FindWithTag("Player");
  auto* stick = engine::Scene::FindObjectOfType<engine::Joystick>();
  int seconds = 0;
  for (auto _ : state) {
    for (int i = 0; i < 60; ++i) {
      // Keep the car in its lane as a player would; the run would otherwise leave the road.
      const float x = car->transform().position().x;
      const float heading = car->transform().forward().x;
      const float steer = std::max(-1.0f, std::min(1.0f, -0.3f * x - 3.0f * heading));
      stick->SetScriptedDirection({steer, 0});
      runtime->Frame(1.0 / 60.0);
    }
    ++seconds;
  }
  state.counters["game_s"] = seconds;
  state.counters["car_z_m"] = car->transform().position().z;
  runtime.reset();
  std::filesystem::remove_all(options.dataDir);
}
BENCHMARK(BM_RoadSceneSecond)->Unit(benchmark::kMillisecond)->Iterations(120);

void BM_PlaceChunk(benchmark::State& state) {
  auto options = Options();
  auto runtime = std::make_unique<engine::Runtime>(options);
  game::BuildRoadScene(runtime->activeScene());
  runtime->Frame(1.0 / 60.0);
  auto* generator = engine::Scene::FindObjectOfType<Vantor::RoadGenerator>();
  int placed = 0;
  for (auto _ : state) {
    generator->SelectRoadToSpawn();
    if (++placed % 200 == 0) {
      // End the frame now and then so that the scene's bookkeeping stays as in play.
      state.PauseTiming();
      runtime->Frame(1.0 / 60.0);
      state.ResumeTiming();
    }
  }
  runtime.reset();
  std::filesystem::remove_all(options.dataDir);
}
BENCHMARK(BM_PlaceChunk)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
