// The toolkit's hot paths. The active ragdoll: one 0.02 s frame runs exactly one physics step
// with everything a ragdoll does in it (the master's move and ground check, the follower's force
// on each of the eleven bodies and the drive of each of the ten joints, the Bullet step with the
// limbs' contacts on the floor and their reports, the leg stepper's rays, the clips and the leg
// reach) — for one ragdoll and for a hundred in one world, walking back and forth. The pool: one
// hand-out (activate, place, reset) from a ring of copies.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/graphics/renderer.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "toolkit/character/vantor_humanoid_builder.h"
#include "toolkit/pool/vantor_ipooled_obj.h"
#include "toolkit/pool/vantor_pool_samples.h"
#include "toolkit/pool/vantor_pool_system.h"

namespace {

using engine::Vector3;

std::unique_ptr<engine::Runtime> MakeRuntime(const char* name) {
  engine::RuntimeOptions options;
  options.dataDir = (std::filesystem::temp_directory_path() / name).string();
  options.logToConsole = false;
  options.logToFile = false;
  return std::make_unique<engine::Runtime>(options);
}

struct Ragdolls {
  std::unique_ptr<engine::Runtime> runtime;

  explicit Ragdolls(int count) : runtime(MakeRuntime("wendlow-toolkit-bench")) {
    engine::Scene& scene = runtime->activeScene();
    auto& floor = scene.CreateGameObject("Floor");
    floor.SetLayer(8);
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().SetSize({400, 1, 400});
    auto& camera = scene.CreateGameObject("Camera");
    for (int i = 0; i < count; ++i) {
      Vantor::HumanoidParams params;
      params.name = "Ragdoll" + std::to_string(i);
      params.position = {(i % 10) * 4.0f - 18, 0, (i / 10) * 4.0f - 18};
      params.camera = &camera.transform();
      params.groundMask = 1u << 8;
      params.dontLooseStrengthLayerMask = 1u << 8;
      Vantor::BuildHumanoid(scene, params);
    }
    for (int i = 0; i < 50; ++i) runtime->Frame(0.02);  // stand and settle
  }
  // Every 2 s of walking the direction turns round, so the crowd stays on its floor.
  void Step(long step) {
    const bool right = (step / 100) % 2 == 0;
    engine::Input::SetKey(engine::KeyCode::D, right);
    engine::Input::SetKey(engine::KeyCode::A, !right);
    runtime->Frame(0.02);
  }
};

void BM_RagdollStep(benchmark::State& state) {
  Ragdolls scene(1);
  long step = 0;
  for (auto _ : state) scene.Step(step++);
  state.counters["bodies"] = scene.runtime->GetSubsystem<engine::PhysicsWorld>().bodyCount();
}
BENCHMARK(BM_RagdollStep)->Unit(benchmark::kMicrosecond);

void BM_HundredRagdollsStep(benchmark::State& state) {
  Ragdolls scene(100);
  long step = 0;
  for (auto _ : state) scene.Step(step++);
  state.counters["bodies"] = scene.runtime->GetSubsystem<engine::PhysicsWorld>().bodyCount();
  state.counters["joints"] = scene.runtime->GetSubsystem<engine::PhysicsWorld>().jointCount();
}
BENCHMARK(BM_HundredRagdollsStep)->Unit(benchmark::kMillisecond);

// A copy that resets itself on each hand-out, as pooled copies do.
class Resettable : public engine::Behaviour, public Vantor::Vantor_IPooledObj {
 public:
  int spawns = 0;
  void OnObjectSpawn() override { ++spawns; }
};

void HandOut(benchmark::State& state, bool withBody) {
  auto runtime = MakeRuntime("wendlow-pool-bench");
  engine::Scene& scene = runtime->activeScene();
  auto data = std::make_shared<Vantor::Vantor_PoolObjectData>();
  data->tag = "Pota";
  data->size = 64;
  data->prefab = engine::Prefab{"Ball", [withBody](engine::GameObject& root) {
                                  root.AddComponent<engine::Renderer>().shape = engine::RendererShape::Sphere;
                                  if (withBody) {
                                    root.AddComponent<engine::SphereCollider>().SetRadius(0.2f);
                                    root.AddComponent<engine::Rigidbody>();
                                    root.AddComponent<Vantor::PooledTest>();
                                  } else {
                                    root.AddComponent<Resettable>();
                                  }
                                }};
  auto& pool = scene.CreateGameObject("Pool").AddComponent<Vantor::Vantor_PoolSystem>();
  pool.pools = {Vantor::Vantor_PoolSystem::Pool{data}};
  runtime->Frame(0.02);  // the pools are built
  const engine::Quaternion rotation = engine::Quaternion::identity();
  float x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pool.SpawnFromPool("Pota", {x, 1, 0}, rotation));
    x += 0.001f;
  }
}

void BM_PoolHandOut(benchmark::State& state) { HandOut(state, false); }
BENCHMARK(BM_PoolHandOut);

// The same with copies that carry a rigid body and throw themselves up (PooledTest).
void BM_PoolHandOutWithBody(benchmark::State& state) { HandOut(state, true); }
BENCHMARK(BM_PoolHandOutWithBody);

}  // namespace

BENCHMARK_MAIN();
