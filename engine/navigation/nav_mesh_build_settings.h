#pragma once

namespace engine {

// How the navigation mesh is made from the walkable surfaces. One agent size per mesh: the
// walkable area is shrunk by agentRadius, so an agent's centre on the mesh keeps its body off
// the edges and obstacles.
struct NavMeshBuildSettings {
  float agentRadius = 0.5f;    // metres between an agent's centre and an edge or obstacle
  float agentHeight = 2.0f;    // metres of head room an agent needs
  float agentClimb = 0.4f;     // largest step between surfaces, metres
  float agentSlope = 45.0f;    // steepest walkable slope, degrees
  float cellSize = 0.25f;      // horizontal voxel size, metres (smaller: finer edges, slower build)
  float cellHeight = 0.1f;     // vertical voxel size, metres
  int tileSize = 128;          // voxels along a tile's side (grown automatically for very large worlds)
  float minRegionArea = 2.0f;  // square metres: walkable islands smaller than this are dropped
  int buildThreads = 4;        // threads building tiles at once (1: only the calling thread)
  // The tile grid spans every surface the scenes declare, enabled or not, so that switching one on
  // later (a district opening) builds only its tiles. Off, the grid spans the enabled surfaces: a
  // surface switched on beyond them rebuilds the whole mesh, and the tile borders sit where a
  // whole build of the enabled surfaces puts them.
  bool gridOverAllSurfaces = true;
};

}  // namespace engine
