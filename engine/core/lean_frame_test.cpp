#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/core/allocation_count.h"
#include "engine/graphics/camera.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/routine/routine.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

// Drives a kinematic body round in a circle inside a trigger zone, looking its parts up every
// frame the way game code does.
class Circler : public Behaviour {
 public:
  int stays = 0;
  float angle = 0;
  void Update() override {
    angle += 0.02f;
    transform().SetLocalPosition({std::cos(angle), 0, std::sin(angle)});
    transform().SetLocalEulerAngles({0, angle * 57.3f, 0});
    if (!GetComponent<Rigidbody>() || !GetComponentInParent<Transform>()) stays = -1000;
  }
  void LateUpdate() override {
    if (Camera* cam = Camera::main()) cam->transform().LookAt(transform().position());
  }
  void OnTriggerStay(Collider&) override { ++stays; }
};

class Wanderer : public Behaviour {
 public:
  NavMeshAgent* agent = nullptr;
  int frame = 0;
  void Update() override {
    // A fixed destination asked again every frame: the path stands.
    if (++frame % 200 == 0) agent->SetDestination(frame % 400 == 0 ? Vector3{8, 0, 8} : Vector3{-8, 0, -8});
  }
};

// Keeps routines waiting in every way and a repeating timer whose closure is too large to be
// stored inside std::function: resuming and firing them must not allocate.
class Waiter : public Behaviour {
 public:
  int resumed = 0;
  int fired = 0;
  Routine Loop() {
    for (;;) {
      co_await NextFrame{};
      co_await WaitForSeconds{0.05f};
      co_await WaitForSecondsRealtime{0.05f};
      co_await WaitForEndOfFrame{};
      co_await WaitForFixedUpdate{};
      co_await WaitUntil{[this] { return fired >= 0; }};
      ++resumed;
    }
  }
  void Start() override {
    StartCoroutine(Loop());
    double a = 1, b = 2, c = 3, d = 4;
    InvokeRepeating([this, a, b, c, d] { fired += static_cast<int>(a + b + c + d) / 10; }, 0.1f, 0.1f);
  }
};

class LeanFrameTest : public testing::EngineTest {};

// The frame of a settled scene (a moving body inside a trigger zone, children under it, a camera
// following it, an agent walking the mesh) allocates nothing once its lists have grown.
TEST_F(LeanFrameTest, ASettledSceneAllocatesNothingPerFrame) {
  EngineTest& t = *this;
  GameObject& zone = t.Create("Zone");
  auto& box = zone.AddComponent<BoxCollider>();
  box.SetSize({6, 4, 6});
  box.SetIsTrigger(true);
  GameObject& ground = t.Create("Ground");
  ground.AddComponent<NavMeshSurface>().size = {30, 0, 30};

  GameObject& holder = t.Create("Holder");
  GameObject& mover = t.Create("Mover", &holder.transform());
  mover.AddComponent<SphereCollider>().SetRadius(0.5f);
  mover.AddComponent<Rigidbody>().SetIsKinematic(true);
  auto& circler = mover.AddComponent<Circler>();
  GameObject& rider = t.Create("Rider", &mover.transform());
  rider.transform().SetLocalPosition({0, 1, 0});
  rider.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});

  GameObject& cameraObject = t.Create("Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.transform().SetPosition({0, 10, -10});
  cameraObject.AddComponent<Camera>();

  GameObject& walker = t.Create("Walker");
  auto& agent = walker.AddComponent<NavMeshAgent>();
  agent.speed = 3;
  walker.AddComponent<Wanderer>().agent = &agent;
  agent.SetDestination({8, 0, 8});
  auto& waiter = t.Create("Waiter").AddComponent<Waiter>();

  t.Frame(400);  // lists and pools reach their size
  ASSERT_GT(circler.stays, 0);
  const std::uint64_t before = ThreadAllocationCount();
  t.Frame(600);
  const std::uint64_t made = ThreadAllocationCount() - before;
  EXPECT_EQ(made, 0u) << "allocations in 600 frames";
  EXPECT_GT(circler.stays, 300);
  EXPECT_GT(waiter.resumed, 20);
  EXPECT_GT(waiter.fired, 50);
}

}  // namespace
}  // namespace engine
