#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/subsystem.h"
#include "engine/navigation/nav_mesh_build_settings.h"

namespace engine {

class NavMeshAgent;
namespace detail {
class NavMeshData;
}

// The navigation subsystem of a runtime (Runtime::GetSubsystem<NavMeshSystem>()): owns the
// mesh, builds it when a scene has loaded, brings it up to date when surfaces or obstacles were
// enabled or disabled since (building again only the tiles they touch), and steps the agents once
// per frame after Update. NavMesh is its static face.
class NavMeshSystem : public Subsystem {
 public:
  NavMeshSystem();
  ~NavMeshSystem() override;

  // Runs before other frame subsystems, so animators and tweens see the agents' new poses.
  int priority() const override { return -10; }
  void OnSceneLoaded(Scene&) override;
  void OnUpdate(float dt) override;

  // Builds the whole mesh now from every enabled surface and obstacle of the loaded scenes.
  bool Build();
  // Brings the mesh up to date if surfaces or obstacles were switched since the last build: the
  // tiles they touch are built again (the whole mesh when none was made yet or its extent changed).
  void EnsureBuilt();
  // Marks the mesh out of date; the next query or frame rebuilds it.
  void MarkDirty() { dirty_ = true; }

  NavMeshBuildSettings settings;

  // The current mesh (null when nothing walkable was found). Rebuilt meshes replace it.
  detail::NavMeshData* data() { return data_.get(); }
  // Incremented by every build, so agents know to find their place again.
  std::uint64_t generation() const { return generation_; }
  // Seconds the last build or update took (real time).
  double lastBuildSeconds() const { return lastBuildSeconds_; }
  // Tiles the last build or update made (every tile after a whole build).
  int lastBuiltTiles() const { return lastRebuiltTiles_; }

  void RegisterAgent(NavMeshAgent& agent);

 private:
  void CompleteAgentCorners();

  std::unique_ptr<detail::NavMeshData> data_;
  std::vector<Ref<NavMeshAgent>> agents_;
  std::uint64_t generation_ = 0;
  bool dirty_ = true;
  double lastBuildSeconds_ = 0;
  int lastRebuiltTiles_ = 0;
};

}  // namespace engine
