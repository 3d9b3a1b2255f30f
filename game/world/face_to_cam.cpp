#include "game/world/face_to_cam.h"

#include <cstring>

#include "engine/core/transform.h"
#include "engine/graphics/camera.h"

namespace Vantor {

void FaceToCam::LateUpdate() {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  engine::Transform& self = transform();
  const engine::Quaternion camRotation = cam->transform().rotation();
  // The camera's axes come from its rotation alone; compared bit for bit (not as numbers, where
  // -0 equals 0) so a skipped turn is exactly the turn it stands for.
  if (turned_ && std::memcmp(&camRotation, &seenCamera_, sizeof camRotation) == 0 &&
      self.changeCount() == seenChange_)
    return;
  self.LookAt(self.position() + cam->forward(), cam->up());
  turned_ = true;
  seenCamera_ = camRotation;
  seenChange_ = self.changeCount();
}

}  // namespace Vantor
