#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "toolkit/character/vantor_character_states.h"

namespace Vantor {

class Vantor_AnimationFollowing;

// The ragdoll's strength, every physics step after the follower's forces: it loses strength at
// looseStrengthLerp per second while any counted contact lasts, regains it at gainStrengthLerp
// per second without one, and scales the follower's force and torque between the minimum
// (minContactForce, minContactTorque) and the follower's own starting coefficients. With the
// defaults a contact makes it fully limp within a second and twenty seconds of freedom bring
// back full strength. A follower switched off from outside (isAlive cleared) is DEAD until
// deadTime has passed since the last death, and so, since the dead time starts out passed,
// comes back at the next step.
class Vantor_SlaveController : public engine::Behaviour {
 public:
  RagdollState state = RagdollState::FOLLOWING_ANIMATION;
  float looseStrengthLerp = 1;     // strength per second
  float gainStrengthLerp = 0.05f;  // strength per second
  float minContactForce = 0.1f;
  float minContactTorque = 0.1f;
  float deadTime = 4;  // seconds
  engine::Ref<Vantor_AnimationFollowing> animFollow;
  float maxTorqueCoefficient = 0;
  float maxForceCoefficient = 0;
  float currentDeadStep = 0;
  float currentStrength = 1;  // 0 (limp) to 1
  int currentNumberOfCollisions = 0;

  void Start() override;
  void FixedUpdate() override;
};

}  // namespace Vantor
