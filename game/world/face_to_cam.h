#pragma once

#include "engine/core/behaviour.h"
#include "engine/math/quaternion.h"

namespace Vantor {

// A billboard: after every frame it takes the main camera's orientation (looks along the
// camera's forward with the camera's up), so it always faces the camera. Without a main camera
// it keeps its rotation.
class FaceToCam : public engine::Behaviour {
 public:
  void LateUpdate() override;

 private:
  // What the last turn was made from: while neither the board (nor an ancestor) has moved nor
  // the camera has turned, turning again would give the same rotation, so it is skipped.
  bool turned_ = false;
  unsigned long long seenChange_ = 0;
  engine::Quaternion seenCamera_;
};

}  // namespace Vantor
