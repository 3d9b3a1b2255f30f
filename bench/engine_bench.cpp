// The engine's hot paths: the frame with many behaviours, routine resumption, tag lookups, event
// raising and the main-thread hand-over (posting, draining, task completions). Figures are per
// item (per component, per routine, per raise, per posted callback, per completed task).

#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/event/event.h"
#include "engine/math/quaternion.h"
#include "engine/task/dispatcher.h"
#include "engine/task/task.h"

#include <thread>
#include <vector>

namespace {

engine::RuntimeOptions Options() {
  engine::RuntimeOptions o;
  o.dataDir = "/tmp/wendlow-bench";
  o.logToConsole = false;
  o.logToFile = false;
  return o;
}

class Mover : public engine::Behaviour {
 public:
  float x = 0, v = 1;
  void Update() override { x += v * engine::Time::deltaTime; }
  void FixedUpdate() override { v *= 0.999f; }
};

// One frame with exactly one physics step: every behaviour gets FixedUpdate and Update.
void BM_FrameUpdateAndFixedUpdate(benchmark::State& state) {
  engine::Runtime rt(Options());
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) rt.activeScene().CreateGameObject("o").AddComponent<Mover>();
  rt.Frame(0.02);
  for (auto _ : state) rt.Frame(0.02);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameUpdateAndFixedUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

class Waiter : public engine::Behaviour {
 public:
  long resumed = 0;
  engine::Routine Loop() {
    while (true) {
      co_await engine::NextFrame{};
      ++resumed;
    }
  }
};

void BM_RoutinesWaitingAFrame(benchmark::State& state) {
  engine::Runtime rt(Options());
  const int n = static_cast<int>(state.range(0));
  auto& host = rt.activeScene().CreateGameObject("host");
  for (int i = 0; i < n; ++i) {
    auto& w = host.AddComponent<Waiter>();
    w.StartCoroutine(w.Loop());
  }
  rt.Frame(0.0);
  for (auto _ : state) rt.Frame(0.0);
  state.counters["ns_per_resume"] = benchmark::Counter(
      static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutinesWaitingAFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 20 tagged objects among an increasing number of untagged ones: the cost must stay flat.
void BM_FindGameObjectsWithTag(benchmark::State& state) {
  engine::Runtime rt(Options());
  const int untagged = static_cast<int>(state.range(0));
  for (int i = 0; i < untagged; ++i) rt.activeScene().CreateGameObject("plain");
  for (int i = 0; i < 20; ++i) rt.activeScene().CreateGameObject("station").SetTag("Station");
  for (auto _ : state) benchmark::DoNotOptimize(engine::Scene::FindGameObjectsWithTag("Station"));
}
BENCHMARK(BM_FindGameObjectsWithTag)->Arg(100)->Arg(10000);

void BM_EventRaiseTenHandlers(benchmark::State& state) {
  engine::Event<int> e;
  int sum = 0;
  for (int i = 0; i < 10; ++i) e.Subscribe([&sum](int v) { sum += v; });
  for (auto _ : state) e.Raise(1);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_EventRaiseTenHandlers);

// Callbacks posted from a worker, then drained on the main thread in one frame's step.
void BM_DispatcherPostFromAWorkerAndDrain(benchmark::State& state) {
  engine::Runtime rt(Options());
  const int n = static_cast<int>(state.range(0));
  long ran = 0;
  for (auto _ : state) {
    std::thread worker([&] {
      for (int i = 0; i < n; ++i) rt.dispatcher().Post([&ran] { ++ran; });
    });
    worker.join();
    rt.dispatcher().Drain();
  }
  benchmark::DoNotOptimize(ran);
  state.counters["ns_per_callback"] = benchmark::Counter(
      static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DispatcherPostFromAWorkerAndDrain)->Arg(1000)->Unit(benchmark::kMicrosecond);

engine::Task<int> PlusOne(engine::Task<int> in) { co_return co_await in + 1; }

// Tasks awaited on the main thread and completed there: the awaiting coroutine resumes inline.
void BM_TaskCompletedOnTheMainThread(benchmark::State& state) {
  engine::Runtime rt(Options());
  for (auto _ : state) {
    engine::TaskCompletionSource<int> source;
    engine::Task<int> result = PlusOne(source.GetTask());
    source.SetResult(1);
    benchmark::DoNotOptimize(result.Result());
  }
}
BENCHMARK(BM_TaskCompletedOnTheMainThread);

}  // namespace

// What turning agents and billboards pay per turn: a look rotation from a direction and an up
// vector, and a rotation applied to a vector (world positions, a camera's axes).
void BM_LookRotation(benchmark::State& state) {
  std::vector<engine::Vector3> dirs;
  for (int i = 0; i < 256; ++i)
    dirs.push_back({static_cast<float>((i * 37) % 19) - 9.5f, static_cast<float>((i * 11) % 5) - 2.0f,
                    static_cast<float>((i * 53) % 23) - 11.0f});
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::Quaternion::LookRotation(dirs[i], engine::Vector3::up()));
    i = (i + 1) & 255;
  }
}
BENCHMARK(BM_LookRotation);

void BM_QuaternionTimesVector(benchmark::State& state) {
  const engine::Quaternion q = engine::Quaternion::Euler(23, -71, 12);
  engine::Vector3 v{1, 2, 3};
  for (auto _ : state) {
    v = q * v;
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_QuaternionTimesVector);

// A billboard's turn after every frame while neither it nor the camera moves (the common case).
void BM_LookAtFromAStandingObject(benchmark::State& state) {
  engine::Runtime rt(Options());
  auto& parent = rt.activeScene().CreateGameObject("parent");
  parent.transform().SetRotation(engine::Quaternion::Euler(0, 30, 0));
  auto& board = rt.activeScene().CreateGameObject("board", &parent.transform());
  board.transform().SetLocalPosition({1, 2, 3});
  const engine::Vector3 forward = engine::Quaternion::Euler(30, 45, 0) * engine::Vector3::forward();
  for (auto _ : state) {
    engine::Transform& t = board.transform();
    t.LookAt(t.position() + forward, engine::Vector3::up());
  }
}
BENCHMARK(BM_LookAtFromAStandingObject);

BENCHMARK_MAIN();
