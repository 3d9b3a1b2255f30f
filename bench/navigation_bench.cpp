// Path queries over a city of 500 m x 500 m laid out as a grid of roads (8 m wide, one every
// 25 m in both directions, 21 x 21 roads), as the autoplay driver asks them, plus the build.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/nav_mesh_path_cache.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/navigation/nav_mesh_system.h"

namespace {

// Distance in metres between the centre lines of the outermost roads, which lie at -250 and 250 on
// both axes.
constexpr float kCity = 500.0f;
constexpr float kSpacing = 25.0f;
constexpr float kRoadWidth = 8.0f;

// Places the road surfaces without building the mesh, so callers run NavMesh::Build themselves.
// They hold the returned runtime for the whole benchmark, as the scene is reached through it.
std::unique_ptr<engine::Runtime> MakeCity() {
  engine::RuntimeOptions options;
  options.dataDir = (std::filesystem::temp_directory_path() / "wendlow-bench-navigation").string();
  options.logToConsole = false;
  options.logToFile = false;
  auto rt = std::make_unique<engine::Runtime>(options);
  engine::Scene& scene = rt->activeScene();
  // One more road than there are gaps: 500 / 25 = 20 gaps need 21 roads in each direction.
  const int roads = static_cast<int>(kCity / kSpacing) + 1;
  for (int i = 0; i < roads; ++i) {
    const float at = -kCity / 2 + static_cast<float>(i) * kSpacing;
    auto& ns = scene.CreateGameObject("RoadNS");
    ns.transform().SetPosition({at, 0, 0});
    // The extra road width takes the ends from 250 to 254 m, level with the outer edges of the
    // border roads. Without it the outer corner of the four corner crossings would stay uncovered.
    ns.AddComponent<engine::NavMeshSurface>().size = {kRoadWidth, 0, kCity + kRoadWidth};
    auto& ew = scene.CreateGameObject("RoadEW");
    ew.transform().SetPosition({0, 0, at});
    ew.AddComponent<engine::NavMeshSurface>().size = {kCity + kRoadWidth, 0, kRoadWidth};
  }
  return rt;
}

void BM_BuildCityGrid(benchmark::State& state) {
  auto rt = MakeCity();
  for (auto _ : state) benchmark::DoNotOptimize(engine::NavMesh::Build());
}
// The count is fixed at three builds, since the library would otherwise repeat them until its
// minimum time is reached.
BENCHMARK(BM_BuildCityGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

// Corner to opposite corner: the longest query the city has.
void BM_PathAcrossCityGrid(benchmark::State& state) {
  auto rt = MakeCity();
  engine::NavMesh::Build();
  engine::NavMeshPath path;
  const engine::Vector3 from{-kCity / 2, 0, -kCity / 2}, to{kCity / 2, 0, kCity / 2};
  for (auto _ : state) {
    engine::NavMesh::CalculatePath(from, to, path);
    benchmark::DoNotOptimize(path.corners.data());
  }
  // Checked after the loop to keep it out of the timing. Looking at the last path is enough
  // because the query is the same in each iteration.
  if (path.status != engine::NavMeshPathStatus::PathComplete)
    state.SkipWithError("path across the city is not complete");
  state.counters["corners"] = static_cast<double>(path.corners.size());
  state.counters["metres"] = path.length();
}
BENCHMARK(BM_PathAcrossCityGrid)->Unit(benchmark::kMicrosecond);

// Random pairs of intersections (fixed seed), the typical driver request.
void BM_PathBetweenRandomIntersections(benchmark::State& state) {
  auto rt = MakeCity();
  engine::NavMesh::Build();
  std::mt19937 rng(42);
  // Both bounds are included, so pick gives 0 to 20: 0 lands on -250 and 20 on 250.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(kCity / kSpacing));
  auto point = [&] {
    return engine::Vector3{-kCity / 2 + static_cast<float>(pick(rng)) * kSpacing, 0,
                           -kCity / 2 + static_cast<float>(pick(rng)) * kSpacing};
  };
  engine::NavMeshPath path;
  for (auto _ : state) {
    // The compiler chooses which point() runs first, so start and end may be swapped between
    // builds although the seed is fixed. Both can also be the same crossing. Drawing the points is
    // part of the measured time.
    engine::NavMesh::CalculatePath(point(), point(), path);
    benchmark::DoNotOptimize(path.corners.data());
  }
}
BENCHMARK(BM_PathBetweenRandomIntersections)->Unit(benchmark::kMicrosecond);

// A barrier across one road switched on and off, as a district opener lifts it: the mesh is up
// to date again before the next path query. Wall time, since a build may use worker threads.
void BM_ObstacleSwitch(benchmark::State& state) {
  auto rt = MakeCity();
  auto& barrier = rt->activeScene().CreateGameObject("Barrier");
  barrier.transform().SetPosition({-kCity / 2 + 3 * kSpacing, 1, -kCity / 2 + 3.5f * kSpacing});
  auto& obstacle = barrier.AddComponent<engine::NavMeshObstacle>();
  obstacle.size = {kRoadWidth + 2, 2, 1};
  engine::NavMesh::Build();
  bool on = true;
  for (auto _ : state) {
    on = !on;
    obstacle.SetEnabled(on);
    benchmark::DoNotOptimize(engine::NavMesh::isBuilt());
  }
}
BENCHMARK(BM_ObstacleSwitch)->Unit(benchmark::kMillisecond)->UseRealTime();

// A driver choosing its next goal from where it stands: the way to eight candidates (fixed
// intersections), asked twice in a row as the autoplay driver does while it waits. Arg 0: every
// question is a path query; arg 1: through NavMeshPathCache (one query per target, then kept).
void BM_PathLengthsFromAStandingBus(benchmark::State& state) {
  auto rt = MakeCity();
  engine::NavMesh::Build();
  const engine::Vector3 bus{-kCity / 2 + 4 * kSpacing, 0, -kCity / 2 + 7 * kSpacing};
  std::vector<engine::Vector3> candidates;
  for (int k = 0; k < 8; ++k)
    candidates.push_back({-kCity / 2 + static_cast<float>((k * 7) % 21) * kSpacing, 0,
                          -kCity / 2 + static_cast<float>((k * 11 + 3) % 21) * kSpacing});
  const bool cached = state.range(0) == 1;
  engine::NavMeshPath path;
  for (auto _ : state) {
    engine::NavMeshPathCache cache;  // one choice: a fresh cache each time
    float sum = 0;
    for (int round = 0; round < 2; ++round)
      for (const auto& c : candidates) {
        if (cached) {
          sum += cache.Length(bus, c);
        } else {
          engine::NavMesh::CalculatePath(bus, c, path);
          sum += path.length();
        }
      }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PathLengthsFromAStandingBus)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One frame of path following for four agents driving between intersections (fixed seed), the
// way the helper buses do: NavMeshSystem::OnUpdate per iteration. Arg 0: trips to a neighbouring
// block (a few corners); arg 1: trips across the city (dozens of corners, of which a frame far
// from the end only needs the first few).
void BM_AgentStep(benchmark::State& state) {
  auto rt = MakeCity();
  engine::NavMesh::Build();
  const bool across = state.range(0) == 1;
  std::mt19937 rng(7);
  const int last = static_cast<int>(kCity / kSpacing);
  std::uniform_int_distribution<int> pick(0, last);
  auto at = [](int i, int j) {
    return engine::Vector3{-kCity / 2 + static_cast<float>(i) * kSpacing, 0,
                           -kCity / 2 + static_cast<float>(j) * kSpacing};
  };
  struct Driver {
    engine::NavMeshAgent* agent;
    int i, j;
  };
  std::vector<Driver> drivers;
  for (int k = 0; k < 4; ++k) {
    auto& bus = rt->activeScene().CreateGameObject("Bus");
    const int i = pick(rng), j = pick(rng);
    bus.transform().SetPosition(at(i, j));
    auto& agent = bus.AddComponent<engine::NavMeshAgent>();
    agent.speed = 12;
    drivers.push_back({&agent, i, j});
  }
  auto nextTrip = [&](Driver& d) {
    if (across) {
      d.i = d.i < last / 2 ? last - pick(rng) % 3 : pick(rng) % 3;
      d.j = d.j < last / 2 ? last - pick(rng) % 3 : pick(rng) % 3;
    } else {
      d.i = std::clamp(d.i + (pick(rng) % 2 == 0 ? 1 : -1), 0, last);
      d.j = std::clamp(d.j + (pick(rng) % 2 == 0 ? 1 : -1), 0, last);
    }
    d.agent->SetDestination(at(d.i, d.j));
  };
  for (auto& d : drivers) nextTrip(d);
  auto& nav = rt->GetSubsystem<engine::NavMeshSystem>();
  long trips = 0;
  for (auto _ : state) {
    nav.OnUpdate(1.0f / 60);
    for (auto& d : drivers)
      if (!d.agent->hasPath()) {
        nextTrip(d);
        ++trips;
      }
  }
  state.counters["trips"] = static_cast<double>(trips);
}
BENCHMARK(BM_AgentStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
