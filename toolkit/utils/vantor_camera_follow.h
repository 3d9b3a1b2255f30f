#pragma once

#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace engine {
class Camera;
}

namespace Vantor::Components {

// Moves its camera smoothly towards a followed point and eases its orthographic size towards a
// wanted zoom, every frame. The point keeps the camera's own z (the camera slides in its plane):
// the camera covers 3 x the remaining distance per second, never overshooting; the size covers
// the remaining difference times the frame time, never passing the wanted size.
class Vantor_CameraFollow : public engine::Behaviour {
 public:
  engine::Ref<engine::Camera> myCamera;  // the camera on this object, found when created
  std::function<engine::Vector3()> GetCameraFollowPositionFunc;
  std::function<float()> GetCameraZoomFunc;

  void Setup(std::function<engine::Vector3()> getCameraFollowPositionFunc,
             std::function<float()> getCameraZoomFunc);
  // Follows a fixed point.
  void SetCameraFollowPosition(engine::Vector3 cameraFollowPosition);
  void SetGetCameraFollowPositionFunc(std::function<engine::Vector3()> getCameraFollowPositionFunc);
  // Eases towards a fixed size.
  void SetCameraZoom(float cameraZoom);
  void SetGetCameraZoomFunc(std::function<float()> getCameraZoomFunc);

  void Awake() override;
  void Update() override;

 private:
  void HandleMovement();
  void HandleZoom();
};

// Sets up a Vantor_CameraFollow when first updated: to follow followTransform's position each
// frame (the origin, with the error "followTransform is null! Intended?", when there is none)
// and to zoom to `zoom`, read every frame.
class Vantor_CameraFollowSetup : public engine::Behaviour {
 public:
  engine::Ref<Vantor_CameraFollow> cameraFollow;
  engine::Ref<engine::Transform> followTransform;
  float zoom = 5;

  Vantor_CameraFollow* CameraFollow() const { return cameraFollow.get(); }
  void SetCameraFollow(Vantor_CameraFollow* value) { cameraFollow = value; }
  engine::Transform* FollowTransform() const { return followTransform.get(); }
  void SetFollowTransform(engine::Transform* value) { followTransform = value; }
  float Zoom() const { return zoom; }
  void SetZoom(float value) { zoom = value; }

  void Start() override;
};

}  // namespace Vantor::Components
