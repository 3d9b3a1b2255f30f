// One physics step of a busy scene: 200 dynamic bodies (spheres and boxes) over a floor with
// 50 static trigger zones; the zones count their OnTriggerStay reports, so the figure includes
// trigger detection and delivery. Bodies are dropped, left to settle for 3 s, and then kicked
// every 50 steps so that the scene keeps moving.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/allocation_count.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace {

using namespace engine;

class StayCounter : public Behaviour {
 public:
  long stays = 0;
  void OnTriggerStay(Collider&) override { ++stays; }
};

struct BusyScene {
  std::unique_ptr<Runtime> runtime;
  std::vector<Rigidbody*> bodies;
  std::vector<StayCounter*> zones;

  BusyScene() {
    RuntimeOptions options;
    options.dataDir = (std::filesystem::temp_directory_path() / "wendlow-physics-bench").string();
    options.logToConsole = false;
    options.logToFile = false;
    runtime = std::make_unique<Runtime>(options);
    Scene& scene = runtime->activeScene();
    GameObject& floor = scene.CreateGameObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({80, 1, 80});
    for (int i = 0; i < 50; ++i) {
      GameObject& zone = scene.CreateGameObject("Zone" + std::to_string(i));
      zone.transform().SetPosition({(i % 10) * 6.0f - 27, 1, (i / 10) * 6.0f - 12});
      auto& box = zone.AddComponent<BoxCollider>();
      box.SetSize({4, 2, 4});
      box.SetIsTrigger(true);
      zones.push_back(&zone.AddComponent<StayCounter>());
    }
    for (int i = 0; i < 200; ++i) {
      GameObject& o = scene.CreateGameObject("Body" + std::to_string(i));
      o.transform().SetPosition(
          {(i % 20) * 3.0f - 28.5f, 1.0f + (i / 100) * 2.0f, ((i / 20) % 5) * 6.0f - 12});
      if (i % 2 == 0)
        o.AddComponent<SphereCollider>().SetRadius(0.4f);
      else
        o.AddComponent<BoxCollider>().SetSize({0.8f, 0.6f, 0.8f});
      bodies.push_back(&o.AddComponent<Rigidbody>());
    }
    for (int i = 0; i < 150; ++i) runtime->Frame(0.02);
  }
  void Kick(long step) {
    for (std::size_t i = 0; i < bodies.size(); ++i)
      bodies[i]->AddForce({(i % 3) - 1.0f, 3.0f, ((step + i) % 3) - 1.0f}, ForceMode::VelocityChange);
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  BusyScene scene;
  PhysicsWorld& world = scene.runtime->GetSubsystem<PhysicsWorld>();
  long step = 0;
  const std::uint64_t allocationsBefore = engine::ThreadAllocationCount();
  for (auto _ : state) {
    if (++step % 50 == 0) scene.Kick(step);
    world.OnFixedStep(0.02f);
  }
  const std::uint64_t allocations = engine::ThreadAllocationCount() - allocationsBefore;
  long stays = 0;
  for (auto* z : scene.zones) stays += z->stays;
  state.counters["bodies"] = static_cast<double>(world.bodyCount());
  state.counters["colliders"] = static_cast<double>(world.colliderCount());
  state.counters["stays/step"] = benchmark::Counter(static_cast<double>(stays) / (step + 150));
  state.counters["allocs/step"] = benchmark::Counter(static_cast<double>(allocations) / std::max(1L, step));
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);
// A fixed number of steps, so that stays/step (which follows the kicks) can be compared between
// builds: a change to the physics that keeps every report gives the same figure.
BENCHMARK(BM_PhysicsStep)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// The same through the frame loop: one 0.02 s frame runs exactly one physics step.
void BM_FrameWithOnePhysicsStep(benchmark::State& state) {
  BusyScene scene;
  long step = 0;
  for (auto _ : state) {
    if (++step % 50 == 0) scene.Kick(step);
    scene.runtime->Frame(0.02);
  }
}
BENCHMARK(BM_FrameWithOnePhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
