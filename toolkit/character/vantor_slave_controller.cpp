/*
 * Sets how strongly the ragdoll follows the animation through one strength between 0 and 1. Each
 * FixedUpdate runs the follower, picks a state from its isAlive flag, the collision count and the
 * strength, then rescales the follower's coefficients while strength is changing. The new
 * coefficients therefore reach the follower on the next step.
 */
#include "toolkit/character/vantor_slave_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "toolkit/character/vantor_animation_following.h"
#include "toolkit/character/vantor_humanoid_set_up.h"

namespace Vantor {

using engine::Mathf;

void Vantor_SlaveController::Start() {
  if (auto* setUp = GetComponentInParent<Vantor_HumanoidSetUp>()) animFollow = setUp->animFollow;
  // The follower's starting coefficients are kept as full strength, because FixedUpdate overwrites
  // the follower's own.
  if (animFollow) {
    maxForceCoefficient = animFollow->forceCoefficient;
    maxTorqueCoefficient = animFollow->torqueCoefficient;
  }
  currentDeadStep = deadTime;
  currentStrength = 1;
  currentNumberOfCollisions = 0;
}

void Vantor_SlaveController::FixedUpdate() {
  if (!animFollow) return;
  Vantor_AnimationFollowing& follow = *animFollow;
  follow.FollowAnimation();

  if (!follow.isAlive)
    state = RagdollState::DEAD;
  else if (currentNumberOfCollisions > 0)
    state = RagdollState::LOOSING_STRENGTH;
  else if (currentStrength < 1)
    state = RagdollState::GAINING_STRENGTH;
  else
    state = RagdollState::FOLLOWING_ANIMATION;

  const float dt = engine::Time::deltaTime;
  switch (state) {
    case RagdollState::LOOSING_STRENGTH:
    case RagdollState::GAINING_STRENGTH:
      // Strength moves linearly: a rate of 2 with 0.02 s steps is 0.04 a step. The step that
      // reaches 1 also writes back the full coefficients, so FOLLOWING_ANIMATION can leave them
      // alone.
      if (state == RagdollState::LOOSING_STRENGTH)
        currentStrength = Mathf::Clamp01(currentStrength - looseStrengthLerp * dt);
      else
        currentStrength = Mathf::Clamp01(currentStrength + gainStrengthLerp * dt);
      follow.forceCoefficient = Mathf::Lerp(minContactForce, maxForceCoefficient, currentStrength);
      follow.torqueCoefficient = Mathf::Lerp(minContactTorque, maxTorqueCoefficient, currentStrength);
      break;
    case RagdollState::DEAD:
      currentDeadStep += dt;
      if (currentDeadStep >= deadTime) follow.isAlive = true;
      break;
    case RagdollState::FOLLOWING_ANIMATION:
      break;
  }
}

}  // namespace Vantor
