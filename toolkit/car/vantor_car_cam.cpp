/*
 * Moves the camera toward a point fixed in the target's space and then turns it, in that order, so
 * the turn is computed from the new position.
 */
#include "toolkit/car/vantor_car_cam.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"

namespace Vantor {

void Vantor_CarCam::Update() {
  if (!target) return;
  HandleTranslation();
  HandleRotation();
}

void Vantor_CarCam::HandleTranslation() {
  engine::Vector3 desired = target->TransformPoint(offSet);
  // Clamped so a high speed stops at the point instead of overshooting: 50 × 0.02 = 1 covers the
  // whole way in one call.
  float t = engine::Mathf::Clamp01(translateSpeed * engine::Time::fixedDeltaTime);
  transform().SetPosition(engine::Vector3::Lerp(transform().position(), desired, t));
}

void Vantor_CarCam::HandleRotation() {
  engine::Vector3 direction = target->position() - transform().position();
  // A camera standing on its target has no direction to look along; it keeps its rotation.
  if (direction.sqrMagnitude() < 1e-12f) return;
  engine::Quaternion wanted =
      engine::Quaternion::LookRotation(isUICam ? direction : -direction, engine::Vector3::up());
  transform().SetRotation(
      engine::Quaternion::Lerp(transform().rotation(), wanted, rotationSpeed * engine::Time::fixedDeltaTime));
}

}  // namespace Vantor
