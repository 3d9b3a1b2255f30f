/*
 * Projects the target and returns its own position when it is on screen, else a point on the inset
 * border with the arrow's angle. A default Indicator, with nothing visible, answers for a disabled
 * target or a projection that is not finite.
 */
#include "engine/graphics/off_screen_target.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/graphics/camera.h"
#include "engine/math/mathf.h"

namespace engine {

OffScreenTarget::Indicator OffScreenTarget::Locate(const Camera& camera, float margin) const {
  Indicator out;
  if (!isActiveAndEnabled()) return out;
  const float w = static_cast<float>(Camera::screenWidth()), h = static_cast<float>(Camera::screenHeight());
  const Vector3 s = camera.WorldToScreenPoint(transform().position() + offset);
  if (!std::isfinite(s.x) || !std::isfinite(s.y)) return out;
  if (s.z > 0 && s.x >= 0 && s.x <= w && s.y >= 0 && s.y <= h) {
    out.onScreen = true;
    out.visible = showOnScreen;
    out.position = {s.x, s.y};
    return out;
  }
  // Off screen: from the centre towards the target (mirrored when it is behind the camera,
  // where the projection flips), cut at the inset border.
  const Vector2 centre{w * 0.5f, h * 0.5f};
  Vector2 d{s.x - centre.x, s.y - centre.y};
  if (s.z <= 0) d = -d;
  // A target straight behind has no sideways direction, so the arrow points down. Left at zero,
  // the scale below would be infinite and the position NaN.
  if (d.sqrMagnitude() < 1e-8f) d = {0, -1};
  const float hx = std::max(1.0f, centre.x - margin), hy = std::max(1.0f, centre.y - margin);
  // The nearer border wins: with half sizes 230 and 440, d = (460, 440) gives min(0.5, 1) = 0.5, a
  // step of (230, 220) from the centre.
  const float scale = std::min(d.x != 0 ? hx / std::fabs(d.x) : Mathf::Infinity,
                               d.y != 0 ? hy / std::fabs(d.y) : Mathf::Infinity);
  out.visible = true;
  out.position = centre + d * scale;
  out.angle = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
  return out;
}

}  // namespace engine
