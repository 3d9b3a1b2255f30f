#include "engine/navigation/nav_mesh_agent.h"

// The agent keeps its place on the mesh as a Detour path corridor: the polygon it stands on
// and, with a path, the polygons to the destination. Every move (path following or Move) goes
// through dtPathCorridor::movePosition, which walks the surface (moveAlongSurface): the result
// never leaves the mesh and a move into an edge slides along it. Corners are re-derived from
// the corridor after each move (string pulling), so a path stays correct when Move pushes the
// agent aside.
//
// Steering is deliberately simple and deterministic: velocity turns towards the next corner at
// `acceleration`, braking before the end when autoBraking; the transform's rotation follows the
// velocity at no more than `angularSpeed` degrees per second (the turn limit shapes the look,
// not the track, as agents usually do).

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include <DetourCommon.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/math/quaternion.h"
#include "engine/navigation/detail/nav_agent_state.h"
#include "engine/navigation/detail/nav_mesh_data.h"
#include "engine/navigation/nav_mesh_system.h"

namespace engine {

namespace {

constexpr int kMaxCorners = 64;
// Corners (with the start point) looked for on a frame that steers by the first ones only.
constexpr int kPrefixVertices = 6;
// Corners this close to the agent are passed already (the corridor's corner search drops them).
constexpr float kMinCornerDistance = 0.01f;
constexpr float kArriveDistance = 1e-3f;
constexpr float kExternalMove = 1e-3f;
constexpr float kMaxMoveStep = 1.0f;  // metres per surface walk; keeps each walk's search small

NavMeshSystem& CurrentSystem() { return Runtime::Current().GetSubsystem<NavMeshSystem>(); }

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Text(Vector3 v) {
  char buf[96];
  std::snprintf(buf, sizeof(buf), "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buf;
}

// Whether p is meaningfully away from its nearest mesh point: sideways, or further up or down
// than an agent's height (standing a little above the surface is normal).
bool OffMesh(Vector3 p, Vector3 nearest, float agentHeight) {
  const float dx = p.x - nearest.x, dz = p.z - nearest.z;
  return dx * dx + dz * dz > 0.05f * 0.05f || std::fabs(p.y - nearest.y) > agentHeight;
}

}  // namespace

NavMeshAgent::NavMeshAgent() : state_(std::make_unique<detail::NavAgentState>()) {}
NavMeshAgent::~NavMeshAgent() = default;

// The runtime's navigation subsystem, looked up once: an agent lives and dies in one runtime.
NavMeshSystem& NavMeshAgent::System() const {
  auto& s = *state_;
  if (!s.system) s.system = &CurrentSystem();
  return *s.system;
}

void NavMeshAgent::OnEnable() { System().RegisterAgent(*this); }

bool NavMeshAgent::EnsureLocated() {
  auto& sys = System();
  sys.EnsureBuilt();
  auto& s = *state_;
  if (!sys.data()) {
    s.located = false;
    if (!s.loggedNoMesh) {
      s.loggedNoMesh = true;
      Debug::LogWarning("NavMeshAgent '" + name() +
                        "': there is no navigation mesh; the agent stays where it is");
    }
    return false;
  }
  if (!s.corridorReady) {
    s.corridor.init(detail::NavMeshData::kMaxPathPolygons);
    s.corridorReady = true;
  }
  const bool moved = updatePosition && s.hasWritten &&
                     (transform().position() - s.written).sqrMagnitude() > kExternalMove * kExternalMove;
  if (s.located && s.generation == sys.generation() && !moved) return true;

  // First use, a rebuilt mesh, or someone else moved the transform: find the place again and
  // plan the current destination anew.
  const Vector3 from =
      (moved || !s.located) ? transform().position() - Vector3{0, baseOffset, 0} : s.position;
  const bool hadPath = s.hasPath;
  const Vector3 target = s.requested;
  if (!Locate(from, true)) return false;
  if (hadPath) Plan(target, false);
  return true;
}

bool NavMeshAgent::Locate(Vector3 position, bool logIfOff) {
  auto& sys = System();
  auto* data = sys.data();
  auto& s = *state_;
  dtPolyRef ref = 0;
  Vector3 nearest;
  if (!data || !Finite(position) || !data->FindNearestAnywhere(position, &ref, &nearest)) {
    s.located = false;
    return false;
  }
  if (logIfOff && !s.loggedOffMesh && OffMesh(position, nearest, data->settings().agentHeight)) {
    s.loggedOffMesh = true;
    Debug::LogWarning("NavMeshAgent '" + name() + "': position " + Text(position) +
                      " is off the navigation mesh; moved to the nearest point " + Text(nearest));
  }
  detail::P3 p(nearest);
  s.corridor.reset(ref, p);
  s.position = nearest;
  s.destination = nearest;
  s.located = true;
  s.generation = sys.generation();
  s.hasPath = false;
  s.corners.clear();
  s.endVisible = false;
  s.cornersComplete = true;
  s.velocity = Vector3::zero();
  WriteTransform(0, false);
  return true;
}

bool NavMeshAgent::Plan(Vector3 target, bool logIfOff) {
  auto* data = System().data();
  auto& s = *state_;
  s.requested = target;
  dtPolyRef endRef = 0;
  Vector3 end;
  if (!data || !data->FindNearestAnywhere(target, &endRef, &end)) return false;
  // Logged once per target: game code often asks for the same destination every frame.
  const bool sameAsLogged = s.loggedTarget && (s.offTarget - target).sqrMagnitude() < 1e-6f;
  if (logIfOff && !sameAsLogged && OffMesh(target, end, data->settings().agentHeight)) {
    s.loggedTarget = true;
    s.offTarget = target;
    Debug::LogWarning("NavMeshAgent '" + name() + "': destination " + Text(target) +
                      " is off the navigation mesh; using the nearest point " + Text(end));
  }
  bool partial = false;
  const std::vector<dtPolyRef>& polys =
      data->FindCorridor(s.corridor.getFirstPoly(), s.position, endRef, end, &partial);
  s.pending = false;
  if (polys.empty()) {
    s.hasPath = false;
    s.status = NavMeshPathStatus::PathInvalid;
    s.corners.clear();
    s.cornersComplete = true;
    return false;
  }
  detail::P3 e(end);
  s.corridor.setCorridor(e, polys.data(), static_cast<int>(polys.size()));
  s.destination = end;
  s.hasPath = true;
  s.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  RefreshCorners();
  return true;
}

void NavMeshAgent::RefreshCorners() {
  auto* data = System().data();
  auto& s = *state_;
  s.corners.clear();
  s.endVisible = false;
  s.cornersComplete = true;
  if (!s.hasPath || !data) return;
  // Most frames only need the next few corners: string pulling stops once it has found them,
  // instead of walking the corridor to its end. Detour emits the corners in order and the ones
  // it emits do not depend on how many it may emit, so they are the first corners of the full
  // answer (only the flags of the last one may still change: a later corner at the same place
  // updates them). When the whole path fits, it is the full answer.
  float verts[kPrefixVertices * 3];
  unsigned char flags[kPrefixVertices];
  dtPolyRef polys[kPrefixVertices];
  int n = 0;
  const dtStatus status =
      data->query().findStraightPath(s.corridor.getPos(), s.corridor.getTarget(), s.corridor.getPath(),
                                     s.corridor.getPathCount(), verts, flags, polys, &n, kPrefixVertices);
  if (dtStatusFailed(status)) {
    CompleteCorners();
    return;
  }
  const bool whole = (status & DT_BUFFER_TOO_SMALL) == 0;
  // Leading corners as close as 1 cm are passed already; the corridor's corner search drops
  // them so too (and cuts the path after an off-mesh link, which our meshes do not have).
  const float* pos = s.corridor.getPos();
  int first = 0;
  while (first < n && (flags[first] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) == 0 &&
         dtVdist2DSqr(&verts[first * 3], pos) <= kMinCornerDistance * kMinCornerDistance)
    ++first;
  int end = n;
  for (int i = first; i < n; ++i)
    if (flags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) {
      end = i + 1;
      break;
    }
  if (!whole && (end != n || end - first < 2)) {
    // Too few corners to steer by, or an off-mesh link: take the full answer.
    CompleteCorners();
    return;
  }
  for (int i = first; i < end; ++i) s.corners.push_back(detail::V(&verts[i * 3]));
  s.cornersComplete = whole;
  if (whole) s.endVisible = end == first || (flags[end - 1] & DT_STRAIGHTPATH_END) != 0;
}

void NavMeshAgent::CompleteCorners() const {
  auto* data = System().data();
  auto& s = *state_;
  s.corners.clear();
  s.endVisible = false;
  s.cornersComplete = true;
  if (!s.hasPath || !data) return;
  float verts[kMaxCorners * 3];
  unsigned char flags[kMaxCorners];
  dtPolyRef polys[kMaxCorners];
  const int n = s.corridor.findCorners(verts, flags, polys, kMaxCorners, &data->query(), &data->filter());
  for (int i = 0; i < n; ++i) s.corners.push_back(detail::V(&verts[i * 3]));
  // No corner left means the agent stands on the end (corners closer than 1 cm are dropped).
  s.endVisible = n == 0 || (flags[n - 1] & DT_STRAIGHTPATH_END) != 0;
}

void NavMeshAgent::EnsureAllCorners() const {
  if (!state_->cornersComplete) CompleteCorners();
}

bool NavMeshAgent::SetDestination(Vector3 target) {
  auto& s = *state_;
  if (!Finite(target)) {
    Debug::LogError("NavMeshAgent '" + name() + "': SetDestination needs a finite point; got " +
                    Text(target));
    return false;
  }
  // The same target again (game code often asks every frame): the current path stands.
  const bool same = s.hasPath && !s.pending && (s.requested - target).sqrMagnitude() < 1e-6f;
  s.requested = target;
  if (!EnsureLocated()) {
    // Without a mesh the request waits: it is planned as soon as one exists.
    s.pending = true;
    s.hasPath = false;
    return false;
  }
  if (same && s.hasPath) return true;
  return Plan(target, true);
}

void NavMeshAgent::Move(Vector3 offset) {
  if (!Finite(offset)) {
    Debug::LogError("NavMeshAgent '" + name() + "': Move needs a finite offset; got " + Text(offset));
    return;
  }
  if (offset.sqrMagnitude() == 0 || !EnsureLocated()) return;
  auto* data = System().data();
  auto& s = *state_;
  const float length = offset.magnitude();
  const int steps = std::min(4096, std::max(1, static_cast<int>(std::ceil(length / kMaxMoveStep))));
  const Vector3 step = offset / static_cast<float>(steps);
  for (int i = 0; i < steps; ++i) {
    detail::P3 target(s.position + step);
    if (!s.corridor.movePosition(target, &data->query(), &data->filter())) break;
    s.position = detail::V(s.corridor.getPos());
  }
  RefreshCorners();
  WriteTransform(0, false);
}

bool NavMeshAgent::Warp(Vector3 position) {
  if (!Finite(position)) {
    Debug::LogError("NavMeshAgent '" + name() + "': Warp needs a finite point; got " + Text(position));
    return false;
  }
  auto& sys = System();
  sys.EnsureBuilt();
  auto& s = *state_;
  if (!s.corridorReady) {
    s.corridor.init(detail::NavMeshData::kMaxPathPolygons);
    s.corridorReady = true;
  }
  s.pending = false;
  return Locate(position, true);
}

void NavMeshAgent::ResetPath() {
  auto& s = *state_;
  s.hasPath = false;
  s.pending = false;
  s.corners.clear();
  s.endVisible = false;
  s.cornersComplete = true;
  s.velocity = Vector3::zero();
  if (s.located) {
    detail::P3 p(s.position);
    s.corridor.reset(s.corridor.getFirstPoly(), p);
  }
}

bool NavMeshAgent::CalculatePath(Vector3 target, NavMeshPath& path) {
  path.ClearCorners();
  if (!Finite(target) || !EnsureLocated()) return false;
  auto* data = System().data();
  dtPolyRef endRef = 0;
  Vector3 end;
  if (!data->FindNearestAnywhere(target, &endRef, &end)) return false;
  data->FindPath(state_->corridor.getFirstPoly(), state_->position, endRef, end, path);
  return path.status != NavMeshPathStatus::PathInvalid;
}

void NavMeshAgent::Step(float dt) {
  if (!EnsureLocated()) return;
  auto& s = *state_;
  if (s.pending) Plan(s.requested, true);
  if (!s.hasPath || isStopped || !(dt > 0)) {
    s.velocity = Vector3::zero();
    return;
  }
  auto* data = System().data();

  float remaining = CornerDistance();
  if (!s.cornersComplete && !FarFromStop(remaining)) {
    EnsureAllCorners();
    remaining = CornerDistance();
  }
  if (s.endVisible && remaining <= stoppingDistance + kArriveDistance) {
    s.velocity = Vector3::zero();
    if (stoppingDistance <= kArriveDistance) ResetPath();
    return;
  }
  Vector3 to = s.corners.front() - s.position;
  to.y = 0;
  const float dist = to.magnitude();
  const Vector3 dir = dist > 1e-6f ? to / dist : Vector3::zero();
  const float toStop = s.endVisible ? remaining - stoppingDistance : std::numeric_limits<float>::infinity();

  float desired = std::max(0.0f, speed);
  if (autoBraking && s.endVisible && acceleration > 0)
    desired = std::min(desired, std::sqrt(2.0f * acceleration * toStop));
  const Vector3 want = dir * desired;
  s.velocity = acceleration > 0 ? Vector3::MoveTowards(s.velocity, want, acceleration * dt) : want;

  Vector3 step = s.velocity * dt;
  bool arrive = false;
  if (s.endVisible && s.corners.size() == 1 && step.magnitude() >= toStop) {
    step = dir * toStop;
    arrive = true;
  }
  detail::P3 target(s.position + step);
  if (s.corridor.movePosition(target, &data->query(), &data->filter()))
    s.position = detail::V(s.corridor.getPos());
  RefreshCorners();
  WriteTransform(dt, true);
  if (arrive) {
    s.velocity = Vector3::zero();
    if (stoppingDistance <= kArriveDistance) ResetPath();
  }
}

void NavMeshAgent::WriteTransform(float dt, bool rotate) {
  auto& s = *state_;
  Transform& t = transform();
  if (updatePosition) {
    t.SetPosition(s.position + Vector3{0, baseOffset, 0});
    s.written = t.position();
    s.hasWritten = true;
  }
  if (rotate && updateRotation && dt > 0) {
    Vector3 v = s.velocity;
    v.y = 0;
    if (v.sqrMagnitude() > 1e-6f) {
      const Quaternion target = Quaternion::LookRotation(v);
      t.SetRotation(Quaternion::RotateTowards(t.rotation(), target, std::max(0.0f, angularSpeed) * dt));
    }
  }
}

Vector3 NavMeshAgent::destination() const { return state_->destination; }
Vector3 NavMeshAgent::velocity() const { return state_->velocity; }
Vector3 NavMeshAgent::nextPosition() const { return state_->position; }
Vector3 NavMeshAgent::steeringTarget() const {
  return state_->hasPath && !state_->corners.empty() ? state_->corners.front() : state_->position;
}
bool NavMeshAgent::hasPath() const { return state_->hasPath; }
bool NavMeshAgent::pathPending() const { return state_->pending; }
NavMeshPathStatus NavMeshAgent::pathStatus() const { return state_->status; }

float NavMeshAgent::remainingDistance() const {
  const auto& s = *state_;
  if (s.pending) return std::numeric_limits<float>::infinity();
  if (!s.hasPath) return 0;
  EnsureAllCorners();
  return CornerDistance();
}

float NavMeshAgent::CornerDistance() const {
  const auto& s = *state_;
  if (!s.hasPath) return 0;
  float sum = 0;
  Vector3 from = s.position;
  for (const Vector3& c : s.corners) {
    sum += Vector3::Distance(from, c);
    from = c;
  }
  // Only the first corners are kept; beyond them the straight line is a lower bound.
  if (!s.endVisible && s.cornersComplete) sum += Vector3::Distance(from, s.destination);
  return sum;
}

// A path's length only shapes a step near its end: arriving, braking (autoBraking), the last
// stretch. Sums of distances only grow as corners are added (float addition of non-negative
// terms is monotonic), so when the first corners alone reach past all of that, the rest of the
// path cannot change the step and need not be found. The parameters are read now, since game
// code may change them between frames.
bool NavMeshAgent::FarFromStop(float prefixLength) const {
  if (state_->corners.size() < 2) return false;
  if (!(prefixLength > stoppingDistance + kArriveDistance)) return false;
  if (autoBraking && acceleration > 0 &&
      !(std::sqrt(2.0f * acceleration * (prefixLength - stoppingDistance)) >= std::max(0.0f, speed)))
    return false;
  return true;
}

bool NavMeshAgent::isOnNavMesh() const {
  auto* rt = Runtime::CurrentOrNull();
  auto* sys = rt ? rt->FindSubsystem<NavMeshSystem>() : nullptr;
  return sys && sys->data() && state_->located && state_->generation == sys->generation();
}

NavMeshPath NavMeshAgent::path() const {
  NavMeshPath p;
  if (!state_->hasPath) return p;
  EnsureAllCorners();
  p.corners.push_back(state_->position);
  p.corners.insert(p.corners.end(), state_->corners.begin(), state_->corners.end());
  p.status = state_->status;
  return p;
}

}  // namespace engine
