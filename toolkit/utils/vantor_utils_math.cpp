/*
 * Converts between screen, world and interface positions, and between directions and degrees. The
 * shorter pointer forms add the mouse point and, where none is given, the main camera, then pass
 * both to one overload that checks the camera and lets the engine convert. The perspective forms
 * take the same route but meet a camera ray with the plane z = 0. Angles are counted from the x
 * axis toward the y axis, and turning one vector by another reuses the angle functions.
 */
#include "toolkit/utils/vantor_utils.h"

// Pointer and camera conversions, angles and directions.

#include <cmath>

#include "engine/core/transform.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/ray.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/random/random.h"

namespace Vantor::Utils {

namespace {

engine::Vector3 MousePoint() {
  engine::Vector2 m = engine::Input::mousePosition();
  // The pointer has no depth of its own; this z of 0 reaches the camera's conversion unchanged.
  return {m.x, m.y, 0};
}

}  // namespace

// --- Pointer and camera conversions ---

Vantor_Utils::Vector3 Vantor_Utils::GetMouseWorldPosition() {
  Vector3 v = GetMouseWorldPositionWithZ(MousePoint(), engine::Camera::main());
  v.z = 0;
  return v;
}

Vantor_Utils::Vector3 Vantor_Utils::GetMouseWorldPositionWithZ() {
  return GetMouseWorldPositionWithZ(MousePoint(), engine::Camera::main());
}

Vantor_Utils::Vector3 Vantor_Utils::GetMouseWorldPositionWithZ(const engine::Camera* worldCamera) {
  return GetMouseWorldPositionWithZ(MousePoint(), worldCamera);
}

Vantor_Utils::Vector3 Vantor_Utils::GetMouseWorldPositionWithZ(Vector3 screenPosition,
                                                               const engine::Camera* worldCamera) {
  // A null camera, as when there is no main one, yields the zero vector for every form that ends
  // here.
  if (!worldCamera) return Vector3zero;
  return worldCamera->ScreenToWorldPoint(screenPosition);
}

Vantor_Utils::Vector3 Vantor_Utils::GetWorldPositionFromUIZeroZ() { return GetMouseWorldPosition(); }
Vantor_Utils::Vector3 Vantor_Utils::GetWorldPositionFromUI() { return GetMouseWorldPositionWithZ(); }
Vantor_Utils::Vector3 Vantor_Utils::GetWorldPositionFromUI(const engine::Camera* worldCamera) {
  return GetMouseWorldPositionWithZ(worldCamera);
}
Vantor_Utils::Vector3 Vantor_Utils::GetWorldPositionFromUI(Vector3 screenPosition,
                                                           const engine::Camera* worldCamera) {
  return GetMouseWorldPositionWithZ(screenPosition, worldCamera);
}

Vantor_Utils::Vector3 Vantor_Utils::GetWorldPositionFromUI_Perspective() {
  return GetWorldPositionFromUI_Perspective(MousePoint(), engine::Camera::main());
}

Vantor_Utils::Vector3 Vantor_Utils::GetWorldPositionFromUI_Perspective(const engine::Camera* worldCamera) {
  return GetWorldPositionFromUI_Perspective(MousePoint(), worldCamera);
}

Vantor_Utils::Vector3 Vantor_Utils::GetWorldPositionFromUI_Perspective(Vector3 screenPosition,
                                                                       const engine::Camera* worldCamera) {
  if (!worldCamera) return Vector3zero;
  engine::Ray ray = worldCamera->ScreenPointToRay(screenPosition);
  // The plane z = 0; a ray along it never meets it, and stays at its origin.
  if (std::fabs(ray.direction.z) < 1e-6f) return ray.origin;
  // Solves origin.z + t * direction.z = 0 for t: an origin at z = -10 with direction z = 0.5 gives
  // t = 20. A plane behind the origin makes t negative.
  return ray.GetPoint(-ray.origin.z / ray.direction.z);
}

Vantor_Utils::Vector2 Vantor_Utils::GetWorldUIPosition(Vector3 worldPosition, engine::Transform* parent,
                                                       const engine::Camera* uiCamera,
                                                       const engine::Camera* worldCamera) {
  if (!uiCamera || !worldCamera) return {};
  Vector3 screen = worldCamera->WorldToScreenPoint(worldPosition);
  // The screen point goes in whole, so the z that the world camera produced also feeds the
  // interface camera's conversion. Without a parent the result stays in world space.
  Vector3 uiWorld = uiCamera->ScreenToWorldPoint(screen);
  Vector3 local = parent ? parent->InverseTransformPoint(uiWorld) : uiWorld;
  return {local.x, local.y};
}

// --- Angles and directions ---

Vantor_Utils::Vector3 Vantor_Utils::GetRandomDir() {
  const float x = engine::Random::Range(-1.0f, 1.0f);
  const float y = engine::Random::Range(-1.0f, 1.0f);
  return Vector3{x, y, 0}.normalized();
}

Vantor_Utils::Vector3 Vantor_Utils::GetVectorFromAngle(int angle) {
  const float a = static_cast<float>(angle) * (engine::Mathf::PI / 180.0f);
  return {std::cos(a), std::sin(a), 0};
}

float Vantor_Utils::GetAngleFromVectorFloat(Vector3 dir) {
  dir = dir.normalized();
  float n = std::atan2(dir.y, dir.x) * 57.29578f;
  // atan2 covers -180 to 180, so the lower half is lifted by a full turn: (0, -1) gives -90 and
  // becomes 270.
  if (n < 0) n += 360;
  return n;
}

int Vantor_Utils::GetAngleFromVector(Vector3 dir) {
  // Rounding follows the wrap, so 359.7 becomes 360 rather than 0.
  return engine::Mathf::RoundToInt(GetAngleFromVectorFloat(dir));
}

int Vantor_Utils::GetAngleFromVector180(Vector3 dir) {
  dir = dir.normalized();
  return engine::Mathf::RoundToInt(std::atan2(dir.y, dir.x) * 57.29578f);
}

Vantor_Utils::Vector3 Vantor_Utils::ApplyRotationToVector(Vector3 vec, Vector3 vecRotation) {
  // Only the direction of vecRotation counts, since its length is normalised away: (0, 2) means 90
  // degrees and takes (1, 0) to (0, 1).
  return ApplyRotationToVector(vec, GetAngleFromVectorFloat(vecRotation));
}

Vantor_Utils::Vector3 Vantor_Utils::ApplyRotationToVector(Vector3 vec, float angle) {
  return engine::Quaternion::Euler(0, 0, angle) * vec;
}

}  // namespace Vantor::Utils
