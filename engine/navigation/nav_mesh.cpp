/*
 * Static front of the navigation mesh: each query fetches the current mesh, rejects non-finite
 * input, snaps world points to polygons and passes the work to NavMeshData or Detour. The out
 * parameters are reset before the first check, so a failed call leaves no result of an earlier one
 * behind.
 */
#include "engine/navigation/nav_mesh.h"

#include <cfloat>
#include <cmath>

#include "engine/core/profile.h"
#include "engine/core/runtime.h"
#include "engine/navigation/detail/nav_mesh_data.h"
#include "engine/navigation/nav_mesh_system.h"

namespace engine {

namespace {

// Calls EnsureBuilt first, so any query, and isBuilt too, can set off a build. The result may be
// null.
detail::NavMeshData* Data() {
  auto& sys = Runtime::Current().GetSubsystem<NavMeshSystem>();
  sys.EnsureBuilt();
  return sys.data();
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

bool NavMesh::Build() { return Runtime::Current().GetSubsystem<NavMeshSystem>().Build(); }

bool NavMesh::isBuilt() { return Data() != nullptr; }

NavMeshBuildSettings& NavMesh::settings() {
  return Runtime::Current().GetSubsystem<NavMeshSystem>().settings;
}

bool NavMesh::CalculatePath(Vector3 from, Vector3 to, NavMeshPath& path) {
  profile::Scope scope(profile::Phase::Navigation);
  path.ClearCorners();
  auto* data = Data();
  if (!data || !Finite(from) || !Finite(to)) return false;
  dtPolyRef startRef = 0, endRef = 0;
  Vector3 start, end;
  if (!data->FindNearestAnywhere(from, &startRef, &start) || !data->FindNearestAnywhere(to, &endRef, &end))
    return false;
  data->FindPath(startRef, start, endRef, end, path);
  return path.status != NavMeshPathStatus::PathInvalid;
}

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance) {
  profile::Scope scope(profile::Phase::Navigation);
  hit = NavMeshHit{source, 0, false};
  auto* data = Data();
  // Written as a negation so that NaN is rejected along with negative distances.
  if (!data || !Finite(source) || !(maxDistance >= 0)) return false;
  // An infinite search box would break Detour's arithmetic, so a very large one stands in.
  const float r = std::isfinite(maxDistance) ? maxDistance : 1e6f;
  dtPolyRef ref = 0;
  Vector3 nearest;
  if (!data->FindNearest(source, {r, r, r}, &ref, &nearest)) return false;
  const float d = Vector3::Distance(source, nearest);
  // The search area is a box, whose corners lie up to about 1.73 * r away, so the real distance is
  // tested again.
  if (d > r) return false;
  hit = NavMeshHit{nearest, d, true};
  return true;
}

bool NavMesh::FindClosestPoint(Vector3 source, NavMeshHit& hit) {
  profile::Scope scope(profile::Phase::Navigation);
  hit = NavMeshHit{source, 0, false};
  auto* data = Data();
  if (!data || !Finite(source)) return false;
  dtPolyRef ref = 0;
  Vector3 nearest;
  if (!data->FindNearestAnywhere(source, &ref, &nearest)) return false;
  hit = NavMeshHit{nearest, Vector3::Distance(source, nearest), true};
  return true;
}

// True means the ray was blocked; false covers both a clear way and a failure, and hit.position is
// then the target.
bool NavMesh::Raycast(Vector3 source, Vector3 target, NavMeshHit& hit) {
  profile::Scope scope(profile::Phase::Navigation);
  hit = NavMeshHit{target, 0, false};
  auto* data = Data();
  if (!data || !Finite(source) || !Finite(target)) return false;
  dtPolyRef ref = 0;
  Vector3 start;
  if (!data->FindNearestAnywhere(source, &ref, &start)) return false;
  float t = 0;
  float normal[3];
  dtPolyRef polys[256];
  int n = 0;
  detail::P3 s(start), e(target);
  if (dtStatusFailed(data->query().raycast(ref, s, e, &data->filter(), &t, normal, polys, &n, 256)))
    return false;
  // Detour sets t to FLT_MAX when the ray reaches its end without meeting a wall.
  if (t >= 1.0f || t == FLT_MAX) {
    hit = NavMeshHit{target, Vector3::Distance(start, target), false};
    return false;
  }
  // The ray is traced in the xz plane, so the interpolated y can lie above or below the surface.
  // The height is taken from the last polygon crossed; if that fails, the interpolated one stays.
  Vector3 p = Vector3::LerpUnclamped(start, target, t);
  float h = p.y;
  if (n > 0) {
    detail::P3 pp(p);
    if (dtStatusSucceed(data->query().getPolyHeight(polys[n - 1], pp, &h))) p.y = h;
  }
  hit = NavMeshHit{p, Vector3::Distance(start, p), true};
  return true;
}

}  // namespace engine
