#pragma once

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"
#include "engine/navigation/nav_mesh_path.h"

namespace engine {

namespace detail {
struct NavAgentState;
}
class NavMeshSystem;

// Moves its object over the navigation mesh: along a path to a destination at `speed`, turning
// at `angularSpeed`, or by Move() offsets kept on the mesh. Path following runs once per frame
// after Update (NavMeshSystem); the agent writes its transform's position (and rotation, when
// updateRotation). An agent that is not on the mesh is put on its nearest point (logged once).
// Paths are computed at once: after SetDestination returns, the path is ready.
class NavMeshAgent : public Behaviour {
 public:
  NavMeshAgent();
  ~NavMeshAgent() override;

  float speed = 3.5f;             // metres per second along a path
  float angularSpeed = 120.0f;    // degrees per second of turning towards the direction of travel
  float acceleration = 8.0f;      // metres per second squared (0: reaches speed at once)
  float stoppingDistance = 0.0f;  // metres before the destination where the agent stops
  float radius = 0.5f;            // metres; the mesh itself keeps NavMesh::settings().agentRadius clear
  float height = 2.0f;            // metres
  float baseOffset = 0.0f;        // metres between the mesh surface and the transform's position
  bool autoBraking = true;        // slow down before the destination instead of overshooting
  bool updatePosition = true;     // write the position to the transform
  bool updateRotation = true;     // turn the transform towards the direction of travel
  bool isStopped = false;         // keeps the path but does not follow it

  // Plans a path to the mesh point nearest target. A target off the mesh is logged and the
  // nearest point used. False when no path can be found (no mesh; logged).
  bool SetDestination(Vector3 target);
  // Moves by a world offset at once, staying on the mesh: blocked by edges and obstacles, it
  // slides along them. A current path is kept and adjusted.
  void Move(Vector3 offset);
  // Puts the agent at the mesh point nearest position (dropping its path); false without a mesh.
  bool Warp(Vector3 position);
  // Drops the path; the agent stands still.
  void ResetPath();
  // Plans a path from the agent to target without following it.
  bool CalculatePath(Vector3 target, NavMeshPath& path);

  Vector3 destination() const;      // the planned end point (on the mesh)
  Vector3 velocity() const;         // metres per second of the path following
  Vector3 nextPosition() const;     // the agent's position on the mesh
  Vector3 steeringTarget() const;   // the corner the agent heads for
  float remainingDistance() const;  // metres along the path to its end; 0 without a path
  bool hasPath() const;
  bool pathPending() const;  // a destination waits for the mesh to exist
  NavMeshPathStatus pathStatus() const;
  bool isOnNavMesh() const;
  // The current path's corners, from the agent's position to the end.
  NavMeshPath path() const;

  void OnEnable() override;

 private:
  friend class NavMeshSystem;
  NavMeshSystem& System() const;
  // One frame of path following (dt seconds of game time).
  void Step(float dt);
  bool EnsureLocated();
  bool Locate(Vector3 position, bool logIfOff);
  bool Plan(Vector3 target, bool logIfOff);
  void WriteTransform(float dt, bool rotate);
  // Finds the corners after the corridor changed: the first few, or all when the path is short.
  void RefreshCorners();
  // Finds every corner (up to the kept maximum) of the corridor as it is.
  void CompleteCorners() const;
  // Completes the corners when only the first few are known (before the mesh changes, and for
  // the public path accessors), so that they read as if every corner had been found.
  void EnsureAllCorners() const;
  // Metres along the known corners (with the straight line to the end when all are known).
  float CornerDistance() const;
  // Whether a path at least prefixLength long leaves this step unaffected by its end.
  bool FarFromStop(float prefixLength) const;

  std::unique_ptr<detail::NavAgentState> state_;
};

}  // namespace engine
