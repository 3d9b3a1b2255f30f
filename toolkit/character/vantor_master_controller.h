#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics.h"
#include "toolkit/character/vantor_character_states.h"

namespace engine {
class Animator;
class Joystick;
class Transform;
}  // namespace engine

namespace Vantor {

// Moves the animated master (this object, standing at the character's feet) every physics
// step, without physics: grounded or falling by a sphere check against groundMask; idle,
// walking (W, S, A, D held) or running (with left shift); turning smoothly towards the input
// direction relative to the camera's heading (with no input, to the heading itself); walking or
// running along it; and pulled back towards the physical slave by a push-back that grows with
// their distance up to maxPossibleDistanceFromRagdoll. A falling master drops under gravity and
// moves no other way.
//
// With a joystick set, its direction is the input instead of the raw axes (it reads the arrow
// keys and WASD itself when no pointer holds it), and a deflected stick counts as moving.
class Vantor_MasterController : public engine::Behaviour {
 public:
  CharacterState state = CharacterState::IDLE;
  bool canMove = false;
  float walkSpeed = 3;
  float runSpeed = 7;
  float gravity = 9.81f;
  float turnSmoothTime = 0.35f;  // seconds
  float groundDistance = 0.1f;
  float pushBackSpeed = 7;
  float maxPossibleDistanceFromRagdoll = 2;
  engine::LayerMask groundMask = 0;
  engine::Ref<engine::Joystick> joystick;

  // Working values (the first four taken from the set-up when first updated).
  engine::Ref<engine::Transform> characterCamera;
  engine::Ref<engine::Transform> masterRoot;
  engine::Ref<engine::Transform> slaveRoot;
  engine::Ref<engine::Animator> anim;
  bool isGrounded = false;
  float currentFallVelocity = 0;
  float currentTurnSmoothVelocity = 0;

  // The push-back for a slave at slaveRoot and a master at masterRoot: their offset, limited to
  // smoothstep(0, 1, distance / maxDistance) in length, with y set to 0.
  static engine::Vector3 PushBack(engine::Vector3 slaveRoot, engine::Vector3 masterRoot, float maxDistance);

  void Start() override;
  void FixedUpdate() override;

 private:
  engine::Vector3 InputDirection() const;
  bool MovingInput() const;
};

}  // namespace Vantor
