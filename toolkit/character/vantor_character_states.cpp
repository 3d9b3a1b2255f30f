/*
 * Gives each character and ragdoll state its enumerator's name as a constant string, through two
 * overloads that share no state.
 */
#include "toolkit/character/vantor_character_states.h"

namespace Vantor {

const char* ToString(CharacterState state) {
  switch (state) {
    case CharacterState::IDLE:
      return "IDLE";
    case CharacterState::WALKING:
      return "WALKING";
    case CharacterState::RUNNING:
      return "RUNNING";
    case CharacterState::FALLING:
      return "FALLING";
  }
  // Reached by a number cast to the enum that matches no enumerator; the caller gets text, not
  // null.
  return "?";
}

const char* ToString(RagdollState state) {
  switch (state) {
    case RagdollState::FOLLOWING_ANIMATION:
      return "FOLLOWING_ANIMATION";
    case RagdollState::LOOSING_STRENGTH:
      return "LOOSING_STRENGTH";
    case RagdollState::GAINING_STRENGTH:
      return "GAINING_STRENGTH";
    case RagdollState::DEAD:
      return "DEAD";
  }
  return "?";
}

}  // namespace Vantor
