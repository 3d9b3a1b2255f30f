#pragma once

// The Detour side of a NavMeshAgent: its place on the mesh and its path corridor.

#include <cstdint>
#include <vector>

#include <DetourPathCorridor.h>

#include "engine/math/vector3.h"
#include "engine/navigation/nav_mesh_path.h"

namespace engine {
class NavMeshSystem;
}

namespace engine::detail {

struct NavAgentState {
  NavMeshSystem* system = nullptr;  // the runtime's, found at first use
  dtPathCorridor corridor;
  bool corridorReady = false;
  bool located = false;          // the corridor holds a valid polygon of the current mesh
  std::uint64_t generation = 0;  // the mesh generation the corridor belongs to
  Vector3 position;              // on the mesh
  Vector3 written;               // the transform position the agent last wrote
  bool hasWritten = false;
  bool hasPath = false;
  bool pending = false;  // a destination waits for a mesh
  Vector3 requested;     // the destination as asked
  Vector3 destination;   // on the mesh
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  Vector3 velocity;
  std::vector<Vector3> corners;  // from the agent's position to the end, after the last step
  bool endVisible = false;       // corners reach the end of the path
  // False while corners holds only the first few corners of the path (the rest is found when
  // someone needs it; see NavMeshAgent::RefreshCorners).
  bool cornersComplete = true;
  bool loggedOffMesh = false;
  bool loggedTarget = false;  // offTarget below was logged as off the mesh
  Vector3 offTarget;
  bool loggedNoMesh = false;
};

}  // namespace engine::detail
