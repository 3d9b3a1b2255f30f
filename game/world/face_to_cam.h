#pragma once

#include "engine/core/behaviour.h"

namespace Vantor {

// A billboard: after every frame it takes the main camera's orientation (looks along the
// camera's forward with the camera's up), so it always faces the camera. Without a main camera
// it keeps its rotation.
class FaceToCam : public engine::Behaviour {
 public:
  void LateUpdate() override;
};

}  // namespace Vantor
