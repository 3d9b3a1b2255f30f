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

namespace {

// The walkable surfaces and obstacles as they are now (and, with gridOverAllSurfaces, the extent
// of every declared surface, enabled or not).
int Gather(detail::NavBuildInput& input, const NavMeshBuildSettings& settings) {
  int surfaces = 0;
  for (NavMeshSurface* s : Scene::FindObjectsOfType<NavMeshSurface>(settings.gridOverAllSurfaces)) {
    if (s->IsDestroyRequested()) continue;
    Vector3 c[4];
    s->GetWorldCorners(c);
    if (settings.gridOverAllSurfaces) input.Extend(c);
    if (!s->isActiveAndEnabled()) continue;
    input.AddQuad(c);
    ++surfaces;
  }
  for (NavMeshObstacle* o : Scene::FindObjectsOfType<NavMeshObstacle>()) {
    if (!o->isActiveAndEnabled() || o->IsDestroyRequested()) continue;
    Vector3 c[8];
    o->GetWorldCorners(c);
    input.AddBox(c);
  }
  return surfaces;
}

}  // namespace

bool NavMeshSystem::Build() {
  profile::Scope scope(profile::Phase::Navigation);
  const auto started = std::chrono::steady_clock::now();
  CompleteAgentCorners();
  dirty_ = false;
  detail::NavBuildInput input;
  const int surfaces = Gather(input, settings);

  std::string error;
  std::unique_ptr<detail::NavMeshData> built;
  if (surfaces > 0) built = detail::NavMeshData::Build(input, settings, &error);
  data_ = std::move(built);
  ++generation_;
  lastBuildSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  lastRebuiltTiles_ = data_ ? data_->tileCount() : 0;
  if (surfaces > 0 && !data_) {
    Debug::LogError("NavMesh: building the navigation mesh from " + std::to_string(surfaces) +
                    " surfaces failed: " + error);
  }
  return data_ != nullptr;
}

void NavMeshSystem::EnsureBuilt() {
  if (!dirty_) return;
  // A surface or obstacle was switched: only the tiles under it are built again, when the mesh
  // keeps its tile grid (else, or on any failure, the whole mesh is built anew).
  if (data_) {
    profile::Scope scope(profile::Phase::Navigation);
    const auto started = std::chrono::steady_clock::now();
    CompleteAgentCorners();
    detail::NavBuildInput input;
    int rebuilt = 0;
    if (Gather(input, settings) > 0 && data_->Update(input, settings, &rebuilt)) {
      dirty_ = false;
      ++generation_;
      lastRebuiltTiles_ = rebuilt;
      lastBuildSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      return;
    }
  }
  Build();
}

// Agents may know only the first corners of their paths, the rest to be found on demand from
// the corridor; that has to happen on the mesh the corridor belongs to, before it changes.
void NavMeshSystem::CompleteAgentCorners() {
  for (auto& a : agents_)
    if (NavMeshAgent* agent = a.get()) agent->EnsureAllCorners();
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
