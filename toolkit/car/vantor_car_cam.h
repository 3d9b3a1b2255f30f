#pragma once

// A camera that trails a target at an offset in the target's local space and turns toward it
// (or away from it, for a camera that renders the interface).

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace engine {
class Transform;
}

namespace Vantor {

class Vantor_CarCam : public engine::Behaviour {
 public:
  // Editor-set.
  engine::Ref<engine::Transform> target;
  engine::Vector3 offSet;    // in the target's local space
  float translateSpeed = 0;  // fraction of the way per second of physics time
  float rotationSpeed = 0;   // interpolation rate per second of physics time
  bool isUICam = false;      // look along target - camera (set) or camera - target (clear)

  // Sets the offset's x (bound to a slider).
  void OffSetPot(float x) { offSet.x = x; }

  // Every frame while a target is set: moves toward the offset point, then turns. Both steps
  // use the fixed physics step time, not the frame time.
  void Update() override;

 private:
  void HandleTranslation();
  void HandleRotation();
};

}  // namespace Vantor
