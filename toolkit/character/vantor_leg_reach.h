#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Transform;
}

namespace Vantor {

// Bends the animated master's legs so that its feet reach the leg controller's foot targets:
// after the frame's animation, each leg (thigh and shin, hanging along their -y) is solved as
// two bones in the hips' forward-up plane, knee forward. A target out of reach gets the
// straight leg pointing at it. footLift raises the targets by the foot's thickness.
class Vantor_LegReach : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> leftThigh, leftShin, leftTarget;
  engine::Ref<engine::Transform> rightThigh, rightShin, rightTarget;
  float thighLength = 0.44f;
  float shinLength = 0.4f;
  float footLift = 0.06f;

  void LateUpdate() override;

 private:
  void Solve(engine::Transform& thigh, engine::Transform& shin, const engine::Transform& target) const;
};

}  // namespace Vantor
