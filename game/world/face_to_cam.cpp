/*
 * Keeps an object parallel to the main camera's view, updated late in each frame.
 */
#include "game/world/face_to_cam.h"

#include "engine/core/transform.h"
#include "engine/graphics/camera.h"

namespace Vantor {

void FaceToCam::LateUpdate() {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  engine::Transform& self = transform();
  // LookAt takes a point, so the direction is added to the object's own position.
  self.LookAt(self.position() + cam->forward(), cam->up());
}

}  // namespace Vantor
