/*
 * Start fixes the rotation once and jumps to the target; LateUpdate then glides after it without
 * turning. Both use the same Offset, so the target stays centred once the glide settles. The
 * shared cityView is only a stored choice: each camera obeys its own view field, to be set before
 * Configure and Start.
 */
#include "game/scene/city_camera.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/graphics/camera.h"
#include "engine/math/mathf.h"

namespace game {

namespace {
CityView cityView = CityView::Angled;
engine::StaticReset resetView([] { cityView = CityView::Angled; });
}  // namespace

void SetCityView(CityView view) { cityView = view; }
CityView GetCityView() { return cityView; }

void CityCamera::Configure(engine::Camera& camera, float topHalfHeight) const {
  if (view == CityView::Top) {
    camera.orthographic = true;
    camera.orthographicSize = topHalfHeight;
  } else {
    camera.orthographic = false;
    camera.fieldOfView = 45;
    camera.nearClipPlane = 1;
    camera.farClipPlane = 500;
  }
}

engine::Vector3 CityCamera::Offset() const {
  if (view == CityView::Top) return {0, height, 0};
  // With the defaults, 75 at 60 degrees gives about 65 up and 37.5 towards +z.
  const float pitch = pitchDegrees * engine::Mathf::Deg2Rad;
  return {0, distance * std::sin(pitch), distance * std::cos(pitch)};
}

void CityCamera::Start() {
  if (view == CityView::Top) {
    // The view direction is vertical here, so world up can't fix the roll; -z serves as screen up
    // instead.
    transform().SetRotation(engine::Quaternion::LookRotation({0, -1, 0}, {0, 0, -1}));
  } else {
    transform().SetRotation(engine::Quaternion::LookRotation(Offset() * -1.0f, {0, 1, 0}));
  }
  if (target) transform().SetPosition(target->position() + Offset());
}

void CityCamera::LateUpdate() {
  if (!target) return;
  const engine::Vector3 offset = Offset();
  engine::Vector3 p = transform().position(), goal = target->position() + offset;
  float dt = engine::Time::deltaTime;
  if (dt <= 0) return;
  p.x = engine::Mathf::SmoothDamp(p.x, goal.x, velocity_.x, smoothTime, dt);
  p.z = engine::Mathf::SmoothDamp(p.z, goal.z, velocity_.z, smoothTime, dt);
  // Height is set outright, so only x and z lag behind the target.
  p.y = offset.y;
  transform().SetPosition(p);
}

}  // namespace game
