#include "engine/navigation/nav_mesh_surface.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/navigation/nav_mesh_system.h"

namespace engine {

void NavMeshSurface::GetWorldCorners(Vector3 out[4]) const {
  const Vector3 h = size * 0.5f;
  const float top = center.y + h.y;
  const Transform& t = transform();
  out[0] = t.TransformPoint({center.x - h.x, top, center.z - h.z});
  out[1] = t.TransformPoint({center.x + h.x, top, center.z - h.z});
  out[2] = t.TransformPoint({center.x + h.x, top, center.z + h.z});
  out[3] = t.TransformPoint({center.x - h.x, top, center.z + h.z});
}

// Enabling or disabling a surface changes what is walkable; the mesh follows before its next use.
void NavMeshSurface::OnEnable() { Runtime::Current().GetSubsystem<NavMeshSystem>().MarkDirty(); }

void NavMeshSurface::OnDisable() {
  if (auto* rt = Runtime::CurrentOrNull())
    if (auto* sys = rt->FindSubsystem<NavMeshSystem>()) sys->MarkDirty();
}

}  // namespace engine
