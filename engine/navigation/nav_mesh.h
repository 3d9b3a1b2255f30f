#pragma once

#include "engine/math/vector3.h"
#include "engine/navigation/nav_mesh_build_settings.h"
#include "engine/navigation/nav_mesh_path.h"

namespace engine {

// Where a query met the navigation mesh.
struct NavMeshHit {
  Vector3 position;    // the point on the mesh
  float distance = 0;  // metres from the query point
  bool hit = false;
};

// The navigation mesh of the running engine (see NavMeshSystem): static queries for game code.
// The mesh is built when a scene loads, rebuilt before the next query or agent step after a
// walkable surface or obstacle was enabled or disabled, and rebuilt by Build() after surfaces moved.
class NavMesh {
 public:
  // Rebuilds the mesh now from every enabled NavMeshSurface and NavMeshObstacle. False when
  // there is nothing walkable (the mesh is then empty).
  static bool Build();
  // True when a mesh with at least one polygon exists.
  static bool isBuilt();
  // Settings used by the next Build().
  static NavMeshBuildSettings& settings();

  // Corners of the shortest path from the mesh point nearest to from to the mesh point nearest
  // to to. True for a complete or partial path; false (path invalid, no corners) otherwise.
  static bool CalculatePath(Vector3 from, Vector3 to, NavMeshPath& path);
  // Nearest point on the mesh within maxDistance metres of source; false when there is none.
  static bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance);
  // Nearest point on the mesh at any distance; false only without a mesh.
  static bool FindClosestPoint(Vector3 source, NavMeshHit& hit);
  // Walks the mesh surface from source (snapped to the mesh) straight towards target; true when
  // an edge blocks the way, with hit at the blocking point; false and hit at the target otherwise.
  static bool Raycast(Vector3 source, Vector3 target, NavMeshHit& hit);
};

}  // namespace engine
