/*
 * Drives the animated master by setting its transform directly. Each FixedUpdate tests the ground,
 * picks the state, turns towards the input heading and then moves, so the movement uses the state
 * chosen in that same step. The slave's root feeds back through PushBack, which slows or drags the
 * master when the ragdoll lags. Scene references come from the set-up in Start, while the turn and
 * fall velocities carry over between steps.
 */
#include "toolkit/character/vantor_master_controller.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/ui/joystick.h"
#include "toolkit/character/vantor_humanoid_set_up.h"

namespace Vantor {

using engine::Mathf;
using engine::Vector3;

namespace {
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Vector3 Vantor_MasterController::PushBack(Vector3 slave, Vector3 master, float maxDistance) {
  const Vector3 v = slave - master;
  // With maxDistance 2, an offset of (1, 0, 0) gives ratio 0.5, limit 0.5 and a push of (0.5, 0,
  // 0). For (3, 4, 0) the limit is 1, the clamp gives (0.6, 0.8, 0) and dropping y leaves (0.6, 0,
  // 0).
  const float ratio = maxDistance > 0 ? v.magnitude() / maxDistance : 1.0f;
  const float limit = Mathf::SmoothStep(0, 1, Mathf::Clamp(ratio, 0.0f, 1.0f));
  Vector3 p = Vector3::ClampMagnitude(v, limit);
  p.y = 0;
  return p;
}

void Vantor_MasterController::Start() {
  if (auto* setUp = GetComponentInParent<Vantor_HumanoidSetUp>()) {
    characterCamera = setUp->characterCamera;
    masterRoot = setUp->masterRoot;
    slaveRoot = setUp->slaveRoot;
    anim = setUp->anim;
  }
}

Vector3 Vantor_MasterController::InputDirection() const {
  float h, v;
  if (joystick) {
    h = joystick->Horizontal();
    v = joystick->Vertical();
  } else {
    h = engine::Input::GetAxisRaw("Horizontal");
    v = engine::Input::GetAxisRaw("Vertical");
  }
  // No input normalises to the zero vector (never NaN), so an idle master keeps still.
  return Vector3{h, 0, v}.normalized();
}

bool Vantor_MasterController::MovingInput() const {
  using engine::Input;
  using engine::KeyCode;
  if (Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::A) ||
      Input::GetKey(KeyCode::D))
    return true;
  return joystick && joystick->Direction().sqrMagnitude() > 0;
}

void Vantor_MasterController::FixedUpdate() {
  engine::Transform& t = transform();
  const float dt = engine::Time::deltaTime;

  isGrounded = engine::Physics::CheckSphere(t.position(), groundDistance, groundMask);

  const bool moving = MovingInput();
  // Falling outranks input, and left shift without moving input stays idle.
  if (!isGrounded)
    state = CharacterState::FALLING;
  else if (moving && engine::Input::GetKey(engine::KeyCode::LeftShift))
    state = CharacterState::RUNNING;
  else if (moving)
    state = CharacterState::WALKING;
  else
    state = CharacterState::IDLE;
  if (state != CharacterState::FALLING) currentFallVelocity = 0;

  const Vector3 direction = InputDirection();
  const float cameraYaw = characterCamera ? characterCamera->eulerAngles().y : 0.0f;
  // Taking x first measures the angle from +z: input (1, 0, 0) gives 90 degrees, and a camera yaw
  // of 30 makes it 120.
  const float wantedYaw = std::atan2(direction.x, direction.z) * Mathf::Rad2Deg + cameraYaw;
  const float yaw =
      Mathf::SmoothDampAngle(t.eulerAngles().y, wantedYaw, currentTurnSmoothVelocity, turnSmoothTime, dt);
  if (std::isfinite(yaw)) t.SetRotation(engine::Quaternion::Euler(0, yaw, 0));
  // SmoothDampAngle reads this velocity back on the next step, so a non-finite value would spoil
  // the later turns too.
  if (!std::isfinite(currentTurnSmoothVelocity)) currentTurnSmoothVelocity = 0;

  // Without canMove the master still turns and updates its state, but neither falls nor is pushed
  // back.
  if (!canMove) return;
  // Along the wanted heading, as far as there is input (none: no move).
  const Vector3 moveDir =
      engine::Quaternion::Euler(0, wantedYaw, 0) * Vector3::forward() * direction.magnitude();
  const Vector3 p = slaveRoot && masterRoot ? PushBack(slaveRoot->position(), masterRoot->position(),
                                                       maxPossibleDistanceFromRagdoll)
                                            : Vector3::zero();
  Vector3 position = t.position();
  switch (state) {
    case CharacterState::WALKING:
      // A slave 1 m behind, with a maximum distance of 2, gives a push of 0.5 against the motion,
      // so walking at 3 drops to 1.5 m/s.
      position += (moveDir + p) * walkSpeed * dt;
      break;
    case CharacterState::RUNNING:
      position += (moveDir + p) * runSpeed * dt;
      break;
    case CharacterState::FALLING:
      currentFallVelocity -= gravity * dt;
      position.y += currentFallVelocity * dt;
      break;
    case CharacterState::IDLE:
      position += p * pushBackSpeed * dt;
      break;
  }
  if (Finite(position)) t.SetPosition(position);
}

}  // namespace Vantor
