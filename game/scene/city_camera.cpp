/*
 * Snaps the view to a point above the target once at start, then eases x and z towards it in every
 * LateUpdate, while y stays pinned to height.
 */
#include "game/scene/city_camera.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"

namespace game {

void CityCamera::Start() {
  transform().SetRotation(engine::Quaternion::LookRotation({0, -1, 0}, {0, 0, -1}));
  if (target) {
    engine::Vector3 p = target->position();
    transform().SetPosition({p.x, height, p.z});
  }
}

void CityCamera::LateUpdate() {
  if (!target) return;
  engine::Vector3 p = transform().position(), goal = target->position();
  float dt = engine::Time::deltaTime;
  // A frame with no elapsed time moves nothing and keeps velocity_ for the next one.
  if (dt <= 0) return;
  p.x = engine::Mathf::SmoothDamp(p.x, goal.x, velocity_.x, smoothTime, dt);
  p.z = engine::Mathf::SmoothDamp(p.z, goal.z, velocity_.z, smoothTime, dt);
  p.y = height;
  transform().SetPosition(p);
}

}  // namespace game
