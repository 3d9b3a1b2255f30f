#pragma once

// The built navigation mesh and its queries, in Detour's terms. Only engine/navigation
// includes this header; no Recast or Detour type leaves the folder.

#include <memory>
#include <string>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/math/vector3.h"
#include "engine/navigation/nav_mesh_build_settings.h"
#include "engine/navigation/nav_mesh_path.h"

namespace engine::detail {

// What the mesh is built from: walkable triangles and obstacle boxes, in world space.
struct NavBuildInput {
  std::vector<float> vertices;  // x, y, z per vertex
  std::vector<int> triangles;   // three vertex indices per walkable triangle
  struct Obstacle {
    std::vector<float> footprint;  // convex polygon, x, y, z per vertex (y ignored)
    float minY = 0, maxY = 0;
  };
  std::vector<Obstacle> obstacles;

  // Adds a quad (corners counter-clockwise seen from above, either winding accepted).
  void AddQuad(const Vector3 corners[4]);
  // Adds an obstacle from a box's eight corners (footprint = convex hull of their xz).
  void AddBox(const Vector3 corners[8]);
};

class NavMeshData {
 public:
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  // Runs the Recast pipeline tile by tile. Null (with *error set) when nothing walkable results
  // or Detour rejects the data.
  static std::unique_ptr<NavMeshData> Build(const NavBuildInput& input, const NavMeshBuildSettings& settings,
                                            std::string* error);

  dtNavMesh& mesh() { return *mesh_; }
  dtNavMeshQuery& query() { return *query_; }
  const dtQueryFilter& filter() const { return filter_; }
  const NavMeshBuildSettings& settings() const { return settings_; }
  int polygonCount() const { return polyCount_; }
  int tileCount() const { return tileCount_; }

  // Nearest polygon and point within halfExtents of p; false when none.
  bool FindNearest(Vector3 p, Vector3 halfExtents, dtPolyRef* ref, Vector3* nearest);
  // Nearest at any distance: a small search first, then the whole mesh.
  bool FindNearestAnywhere(Vector3 p, dtPolyRef* ref, Vector3* nearest);
  // Path between two mesh points (refs from FindNearest); corners into path.
  void FindPath(dtPolyRef startRef, Vector3 start, dtPolyRef endRef, Vector3 end, NavMeshPath& path);
  // Polygon corridor between two mesh points; end is moved to the reachable end. Empty on failure.
  // The list is the mesh's own and holds until the next query.
  const std::vector<dtPolyRef>& FindCorridor(dtPolyRef startRef, Vector3 start, dtPolyRef endRef,
                                             Vector3& end, bool* partial);
  // Corners along a corridor from start to end.
  void StraightPath(Vector3 start, Vector3 end, const std::vector<dtPolyRef>& corridor,
                    std::vector<Vector3>& out);

  static constexpr int kMaxPathPolygons = 8192;

 private:
  NavMeshData() = default;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  dtQueryFilter filter_;
  NavMeshBuildSettings settings_;
  float boundsMin_[3] = {0, 0, 0}, boundsMax_[3] = {0, 0, 0};
  int polyCount_ = 0;
  int tileCount_ = 0;
  // Query buffers, kept so that a path query allocates nothing.
  std::vector<dtPolyRef> corridor_;
  std::vector<float> cornerVerts_;
  std::vector<unsigned char> cornerFlags_;
  std::vector<dtPolyRef> cornerRefs_;
};

// A Vector3 as the float[3] Detour takes.
struct P3 {
  float v[3];
  explicit P3(Vector3 p) : v{p.x, p.y, p.z} {}
  operator const float*() const { return v; }
  operator float*() { return v; }
};
inline Vector3 V(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace engine::detail
