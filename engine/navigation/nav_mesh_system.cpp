#include "engine/navigation/nav_mesh_system.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/core/log.h"
#include "engine/core/profile.h"
#include "engine/core/scene.h"
#include "engine/navigation/detail/nav_mesh_data.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/nav_mesh_surface.h"

namespace engine {

NavMeshSystem::NavMeshSystem() = default;
NavMeshSystem::~NavMeshSystem() = default;

void NavMeshSystem::OnSceneLoaded(Scene&) { Build(); }

bool NavMeshSystem::Build() {
  profile::Scope scope(profile::Phase::Navigation);
  const auto started = std::chrono::steady_clock::now();
  dirty_ = false;
  detail::NavBuildInput input;
  int surfaces = 0;
  for (NavMeshSurface* s : Scene::FindObjectsOfType<NavMeshSurface>()) {
    if (!s->isActiveAndEnabled() || s->IsDestroyRequested()) continue;
    Vector3 c[4];
    s->GetWorldCorners(c);
    input.AddQuad(c);
    ++surfaces;
  }
  for (NavMeshObstacle* o : Scene::FindObjectsOfType<NavMeshObstacle>()) {
    if (!o->isActiveAndEnabled() || o->IsDestroyRequested()) continue;
    Vector3 c[8];
    o->GetWorldCorners(c);
    input.AddBox(c);
  }

  std::string error;
  std::unique_ptr<detail::NavMeshData> built;
  if (surfaces > 0) built = detail::NavMeshData::Build(input, settings, &error);
  data_ = std::move(built);
  ++generation_;
  lastBuildSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (surfaces > 0 && !data_) {
    Debug::LogError("NavMesh: building the navigation mesh from " + std::to_string(surfaces) +
                    " surfaces failed: " + error);
  }
  return data_ != nullptr;
}

void NavMeshSystem::EnsureBuilt() {
  if (dirty_) Build();
}

void NavMeshSystem::RegisterAgent(NavMeshAgent& agent) {
  for (auto& a : agents_)
    if (a == &agent) return;
  agents_.emplace_back(agent);
}

void NavMeshSystem::OnUpdate(float dt) {
  profile::Scope scope(profile::Phase::Navigation);
  EnsureBuilt();
  // Agents in the order they first became enabled; destroyed ones drop out of the list.
  std::erase_if(agents_, [](const Ref<NavMeshAgent>& a) { return !a; });
  // Those enabled by now: an agent enabled during a step is stepped from the next frame on (the
  // list only grows during the loop, so indices stay put).
  for (std::size_t i = 0, n = agents_.size(); i < n; ++i) {
    NavMeshAgent* agent = agents_[i].get();
    if (!agent || !agent->isActiveAndEnabled() || agent->IsDestroyRequested()) continue;
    try {
      agent->Step(dt);
    } catch (const std::exception& e) {
      Debug::LogException("NavMeshAgent '" + agent->name() + "': " + e.what());
    }
  }
}

}  // namespace engine
