/*
 * Keeps one screen size and one list of enabled cameras for the whole program, and converts points
 * between world, viewport and screen space. The projection lives in the two viewport functions;
 * the screen functions scale by the screen size around them, and rays start from points
 * unprojected at the near plane. OnEnable and OnDisable maintain the list, which main() and
 * allCameras() filter again before returning a camera.
 */
#include "engine/graphics/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/detail/tag_index.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/static_reset.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"

namespace engine {

namespace {

constexpr int kDefaultWidth = 540;
constexpr int kDefaultHeight = 960;
int screenW = kDefaultWidth;
int screenH = kDefaultHeight;
// Enabled cameras; kept as handles so a destroyed camera can never be returned.
std::vector<Ref<Camera>> enabledCameras;

StaticReset resetCameras([] {
  screenW = kDefaultWidth;
  screenH = kDefaultHeight;
  enabledCameras.clear();
});

// Keeps a camera point away from the plane through the eye, where the projection divides by 0.
float SafeDepth(float z) {
  constexpr float kMin = 1e-6f;
  if (std::fabs(z) >= kMin) return z;
  // Zero goes to the positive side and negative depths stay negative: -1e-9 becomes -1e-6, so a
  // point behind the eye is not moved in front.
  return z < 0 ? -kMin : kMin;
}

}  // namespace

void Camera::SetScreenSize(int width, int height) {
  // At least 1 pixel each way, since aspect() and the screen conversions divide by these.
  screenW = std::max(1, width);
  screenH = std::max(1, height);
}
int Camera::screenWidth() { return screenW; }
int Camera::screenHeight() { return screenH; }

float Camera::aspect() const {
  // Zero means unset; a negative, infinite or NaN value also falls through to the screen's ratio,
  // 540 / 960 = 0.5625 by default.
  if (aspect_ > 0 && std::isfinite(aspect_)) return aspect_;
  return static_cast<float>(screenW) / static_cast<float>(screenH);
}

void Camera::OnEnable() {
  for (auto& c : enabledCameras)
    if (c == this) return;
  enabledCameras.emplace_back(this);
}

void Camera::OnDisable() {
  // Sweeps out handles to destroyed cameras along with this one.
  std::erase_if(enabledCameras, [this](const Ref<Camera>& c) { return !c || c == this; });
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (auto& c : enabledCameras)
    if (Camera* cam = c.get(); cam && cam->isActiveAndEnabled()) out.push_back(cam);
  std::sort(out.begin(), out.end(),
            [](Camera* a, Camera* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  return out;
}

Camera* Camera::main() {
  // Asked every frame by whatever faces the camera: straight from the tag index, no lists made.
  static const std::string kTag = "MainCamera";
  if (const auto* tagged = Runtime::Current().tags().Tagged(kTag))
    for (GameObject* go : *tagged) {
      if (!go->activeInHierarchy()) continue;
      for (auto& c : go->components())
        if (Camera* cam = c->As<Camera>(); cam && cam->isActiveAndEnabled()) return cam;
    }
  // Else the enabled camera made first.
  Camera* first = nullptr;
  // The list is in order of enabling, so the lowest instance ID has to be searched for.
  for (auto& c : enabledCameras)
    if (Camera* cam = c.get(); cam && cam->isActiveAndEnabled())
      if (!first || cam->GetInstanceID() < first->GetInstanceID()) first = cam;
  return first;
}

Vector3 Camera::forward() const { return transform().rotation() * Vector3::forward(); }
Vector3 Camera::up() const { return transform().rotation() * Vector3::up(); }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 c =
      Quaternion::Inverse(transform().rotation().normalized()) * (world - transform().position());
  const float a = aspect();
  if (orthographic) {
    const float h = orthographicSize != 0 ? orthographicSize : 1e-6f;
    return {0.5f + 0.5f * c.x / (h * a), 0.5f + 0.5f * c.y / h, c.z};
  }
  // Half the view's height at depth 1: 60 degrees gives tan 30 = 0.577, so a point 10 ahead and
  // 5.77 up lands at y = 1, the top edge. The clamp keeps the tangent finite and above zero.
  const float t = std::tan(Mathf::Clamp(fieldOfView, 1e-3f, 179.0f) * 0.5f * Mathf::Deg2Rad);
  const float z = SafeDepth(c.z);
  // Returns the true depth, not the guarded one, so a negative z still tells callers that the
  // point is behind the camera.
  return {0.5f + 0.5f * c.x / (z * t * a), 0.5f + 0.5f * c.y / (z * t), c.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  const float a = aspect();
  Vector3 c;
  if (orthographic) {
    c = {(v.x - 0.5f) * 2.0f * orthographicSize * a, (v.y - 0.5f) * 2.0f * orthographicSize, v.z};
  } else {
    const float t = std::tan(Mathf::Clamp(fieldOfView, 1e-3f, 179.0f) * 0.5f * Mathf::Deg2Rad);
    c = {(v.x - 0.5f) * 2.0f * v.z * t * a, (v.y - 0.5f) * 2.0f * v.z * t, v.z};
  }
  return transform().position() + transform().rotation().normalized() * c;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(screenW), v.y * static_cast<float>(screenH), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
  return ViewportToWorldPoint({s.x / static_cast<float>(screenW), s.y / static_cast<float>(screenH), s.z});
}

Ray Camera::ViewportPointToRay(Vector3 v) const {
  const Vector3 origin = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
  if (orthographic) return Ray(origin, forward());
  const Vector3 far = ViewportToWorldPoint({v.x, v.y, nearClipPlane + 1.0f});
  // Both points share a viewport position one unit of depth apart, so their difference runs along
  // the line from the eye; Ray normalises it.
  return Ray(origin, far - origin);
}

Ray Camera::ScreenPointToRay(Vector3 s) const {
  return ViewportPointToRay({s.x / static_cast<float>(screenW), s.y / static_cast<float>(screenH), 0});
}

}  // namespace engine
