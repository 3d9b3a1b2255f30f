#include "engine/navigation/nav_mesh_path_cache.h"

#include <bit>
#include <cstdint>
#include <limits>

#include "engine/core/runtime.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_system.h"

namespace engine {

namespace {

// Bit for bit: the query sees exactly these floats.
bool Same(Vector3 a, Vector3 b) {
  return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
         std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
         std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

}  // namespace

float NavMeshPathCache::Length(Vector3 from, Vector3 to) {
  ++questions_;
  auto& nav = Runtime::Current().GetSubsystem<NavMeshSystem>();
  // A pending change of the mesh is made now, as the query itself would make it, so that the
  // generation read here is the one the answer belongs to.
  nav.EnsureBuilt();
  if (!hasFrom_ || !Same(from, from_) || nav.generation() != generation_) {
    from_ = from;
    hasFrom_ = true;
    generation_ = nav.generation();
    lengths_.clear();
  }
  for (const auto& [target, length] : lengths_)
    if (Same(target, to)) {
      ++kept_;
      return length;
    }
  float length = std::numeric_limits<float>::infinity();
  if (NavMesh::CalculatePath(from, to, path_) && path_.status == NavMeshPathStatus::PathComplete)
    length = path_.length();
  lengths_.emplace_back(to, length);
  return length;
}

}  // namespace engine
