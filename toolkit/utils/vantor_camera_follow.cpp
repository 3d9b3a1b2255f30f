/*
 * Moves a camera and its orthographic size part of the way towards their targets each frame. The
 * targets come from two stored functions that are asked again on every Update, and the setters
 * replace either one. An empty function switches off its half of the work. The set-up component
 * installs both functions once, in Start.
 */
#include "toolkit/utils/vantor_camera_follow.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/graphics/camera.h"

namespace Vantor::Components {

void Vantor_CameraFollow::Setup(std::function<engine::Vector3()> getCameraFollowPositionFunc,
                                std::function<float()> getCameraZoomFunc) {
  GetCameraFollowPositionFunc = std::move(getCameraFollowPositionFunc);
  GetCameraZoomFunc = std::move(getCameraZoomFunc);
}

void Vantor_CameraFollow::SetCameraFollowPosition(engine::Vector3 cameraFollowPosition) {
  // Wraps a copy of the point in a function, so fixed and moving targets take the same path
  // through HandleMovement.
  SetGetCameraFollowPositionFunc([cameraFollowPosition] { return cameraFollowPosition; });
}

void Vantor_CameraFollow::SetGetCameraFollowPositionFunc(
    std::function<engine::Vector3()> getCameraFollowPositionFunc) {
  GetCameraFollowPositionFunc = std::move(getCameraFollowPositionFunc);
}

void Vantor_CameraFollow::SetCameraZoom(float cameraZoom) {
  SetGetCameraZoomFunc([cameraZoom] { return cameraZoom; });
}

void Vantor_CameraFollow::SetGetCameraZoomFunc(std::function<float()> getCameraZoomFunc) {
  GetCameraZoomFunc = std::move(getCameraZoomFunc);
}

// Without a camera on this object the reference stays empty; HandleZoom then does nothing, while
// movement still works on the transform.
void Vantor_CameraFollow::Awake() { myCamera = GetComponent<engine::Camera>(); }

void Vantor_CameraFollow::Update() {
  HandleMovement();
  HandleZoom();
}

void Vantor_CameraFollow::HandleMovement() {
  if (!GetCameraFollowPositionFunc) return;
  engine::Transform& t = transform();
  engine::Vector3 target = GetCameraFollowPositionFunc();
  target.z = t.position().z;
  const engine::Vector3 position = t.position();
  const float distance = engine::Vector3::Distance(position, target);
  // Written as a negated test so that NaN is rejected too. A distance of zero has no direction to
  // normalise, and a non-finite target must not reach the transform.
  if (!(distance > 0) || !std::isfinite(distance)) return;
  const engine::Vector3 dir = (target - position).normalized();
  // The step shrinks with the remaining distance: 10 units away with a frame time of 0.02, it is
  // 10 * 3 * 0.02 = 0.6 units.
  engine::Vector3 next = position + dir * distance * 3 * engine::Time::deltaTime;
  if (engine::Vector3::Distance(next, target) > distance) next = target;  // overshot
  t.SetPosition(next);
}

void Vantor_CameraFollow::HandleZoom() {
  if (!GetCameraZoomFunc || !myCamera) return;
  const float wanted = GetCameraZoomFunc();
  // A NaN or infinite size would be stored in the camera and spoil each later step, which starts
  // from the stored size.
  if (!std::isfinite(wanted)) return;
  const float size = myCamera->orthographicSize;
  float next = size + (wanted - size) * engine::Time::deltaTime;
  // A frame time above 1 would carry the size past its goal. From 5 towards 10 with a frame time
  // of 1.5, next is 12.5 and is set to 10.
  if ((wanted > size && next > wanted) || (wanted < size && next < wanted)) next = wanted;
  myCamera->orthographicSize = next;
}

void Vantor_CameraFollowSetup::Start() {
  if (!cameraFollow) {
    engine::Debug::LogError("cameraFollow is null!");
    return;
  }
  // Read every frame, so a later change of Zoom changes the zoom; once this set-up is gone the
  // camera keeps its size.
  engine::Ref<Vantor_CameraFollowSetup> self(this);
  // The follower stores these functions and may outlast this set-up, so they hold references that
  // are tested on each call instead of a bare this.
  engine::Ref<Vantor_CameraFollow> follower = cameraFollow;
  auto zoomFunc = [self, follower] {
    if (self) return self->zoom;
    return follower && follower->myCamera ? follower->myCamera->orthographicSize : 5.0f;
  };
  // A missing target is logged but does not stop the set-up: the zoom function is still installed.
  if (!followTransform) {
    engine::Debug::LogError("followTransform is null! Intended?");
    cameraFollow->Setup([] { return engine::Vector3::zero(); }, zoomFunc);
    return;
  }
  engine::Ref<engine::Transform> follow = followTransform;
  engine::Ref<Vantor_CameraFollow> camera = cameraFollow;
  cameraFollow->Setup(
      [follow, camera] {
        // A followed object that is gone leaves the camera where it is.
        if (follow) return follow->position();
        // Returning the camera's own position makes the distance zero, so HandleMovement returns
        // early.
        return camera ? camera->transform().position() : engine::Vector3::zero();
      },
      zoomFunc);
}

}  // namespace Vantor::Components
