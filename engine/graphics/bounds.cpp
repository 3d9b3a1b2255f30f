/*
 * Implements the box tests and growth on corner points, converting from and back to the stored
 * centre and extents.
 */
#include "engine/graphics/bounds.h"

#include <algorithm>

namespace engine {

void Bounds::Encapsulate(Vector3 p) {
  Vector3 lo = min(), hi = max();
  lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
  hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  // Growing -1..1 to reach 3 gives -1..3 on that axis: centre 1, extent 2.
  SetMinMax(lo, hi);
}

bool Bounds::Contains(Vector3 p) const {
  const Vector3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  const Vector3 a = min(), b = max(), c = o.min(), d = o.max();
  // Boxes meet only if their ranges overlap on all three axes; one gap separates them.
  return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
}

}  // namespace engine
