/*
 * Places a box's corners in the world for the mesh build and marks the mesh out of date when the
 * obstacle is enabled or disabled.
 */
#include "engine/navigation/nav_mesh_obstacle.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/navigation/nav_mesh_system.h"

namespace engine {

void NavMeshObstacle::GetWorldCorners(Vector3 out[8]) const {
  const Vector3 h = size * 0.5f;
  const Transform& t = transform();
  int i = 0;
  for (float sy : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f})
      for (float sx : {-1.0f, 1.0f})
        out[i++] = t.TransformPoint({center.x + sx * h.x, center.y + sy * h.y, center.z + sz * h.z});
}

void NavMeshObstacle::OnEnable() { Runtime::Current().GetSubsystem<NavMeshSystem>().MarkDirty(); }

// Either lookup may give null, as when the runtime is gone; then there is no mesh to mark.
void NavMeshObstacle::OnDisable() {
  if (auto* rt = Runtime::CurrentOrNull())
    if (auto* sys = rt->FindSubsystem<NavMeshSystem>()) sys->MarkDirty();
}

}  // namespace engine
