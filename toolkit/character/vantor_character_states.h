#pragma once

namespace Vantor {

// What the animated master is doing.
enum class CharacterState : int { IDLE = 0, WALKING = 1, RUNNING = 2, FALLING = 3 };

// The physical slave's strength state.
enum class RagdollState : int {
  FOLLOWING_ANIMATION = 0,
  LOOSING_STRENGTH = 1,
  GAINING_STRENGTH = 2,
  DEAD = 3
};

const char* ToString(CharacterState state);
const char* ToString(RagdollState state);

}  // namespace Vantor
