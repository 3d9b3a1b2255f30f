// Main-thread costs of driving and paying, per call:
//   BM_OpenerPaymentStep  one coin paid into a district (CityOpener::TakeCityStatus): money and
//                         remaining cost, the event, a save of the whole progress. It runs on
//                         every physics step (50 per second) while the bus stands in the zone.
//   BM_BusFrame           one frame of the player's bus driving on a road grid (pMovement:
//                         joystick, turn, NavMeshAgent::Move, effects).
// Both report p50/p99 in microseconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/ui/joystick.h"
#include "game/pads/city_opener.h"
#include "game/progress/character.h"
#include "game/vehicles/vehicle_builders.h"

namespace {

std::string BenchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wendlow-driving-bench-XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

engine::RuntimeOptions Options(const std::string& folder) {
  engine::RuntimeOptions options;
  options.dataDir = folder;
  options.logToConsole = false;
  options.logToFile = false;
  return options;
}

void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

void BM_OpenerPaymentStep(benchmark::State& state) {
  const std::string folder = BenchFolder();
  std::vector<double> micros;
  {
    engine::Runtime runtime(Options(folder));
    engine::Scene& scene = runtime.activeScene();
    Character& character = scene.CreateGameObject("Progress").AddComponent<Character>();
    auto& opener = scene.CreateGameObject("Opener").AddComponent<CityOpener>();
    opener.toAccess = CityEnumSelect::cityFour;
    runtime.Frame();
    for (auto _ : state) {
      // Keep the district closed and the money flowing, so every step pays and saves.
      character.myMoney = 1'000'000;
      character.orangeCity = 500;
      auto start = std::chrono::steady_clock::now();
      opener.TakeCityStatus(4);
      auto end = std::chrono::steady_clock::now();
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
  }
  ReportPercentiles(state, micros);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OpenerPaymentStep);

void BM_BusFrame(benchmark::State& state) {
  const std::string folder = BenchFolder();
  std::vector<double> micros;
  {
    engine::Runtime runtime(Options(folder));
    engine::Scene& scene = runtime.activeScene();
    scene.CreateGameObject("Progress").AddComponent<Character>();
    // A 5 x 5 grid of 200 m roads.
    for (int i = -2; i <= 2; ++i) {
      auto& a = scene.CreateGameObject("road x");
      a.transform().SetPosition({0, 0, i * 40.0f});
      a.AddComponent<engine::NavMeshSurface>().size = {200, 0, 8};
      auto& b = scene.CreateGameObject("road z");
      b.transform().SetPosition({i * 40.0f, 0, 0});
      b.AddComponent<engine::NavMeshSurface>().size = {8, 0, 200};
    }
    auto& stick = scene.CreateGameObject("joystick").AddComponent<engine::Joystick>();
    stick.readKeyboard = false;
    PlayerBusParams params;
    params.joystick = &stick;
    engine::GameObject& bus = BuildPlayerBus(scene, params);
    runtime.Frame(1.0 / 60.0);
    int frame = 0;
    double travelled = 0;
    engine::Vector3 last = bus.transform().position();
    for (auto _ : state) {
      // Turn the stick every two seconds, so the bus meets road edges and crossings.
      const int phase = (frame++ / 120) % 4;
      const engine::Vector2 dirs[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
      stick.SetScriptedDirection(dirs[phase]);
      auto start = std::chrono::steady_clock::now();
      runtime.Frame(1.0 / 60.0);
      auto end = std::chrono::steady_clock::now();
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      travelled += engine::Vector3::Distance(bus.transform().position(), last);
      last = bus.transform().position();
    }
    // Metres per frame actually driven: a bus stuck at an edge would make the timing meaningless.
    state.counters["m_per_frame"] = travelled / std::max(1, frame);
  }
  ReportPercentiles(state, micros);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BusFrame);

}  // namespace

BENCHMARK_MAIN();
