/*
 * Turns the movement of the body into alternating footsteps. Update finds the ground point wanted
 * under each foot, eases the targets towards their planned points, then decides whether a step
 * begins. The step coroutines change only the planned points, in two stages, so the targets'
 * travel comes from the easing in Update.
 */
#include "toolkit/character/vantor_leg_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"

namespace Vantor {

using engine::Vector3;

void Vantor_LegController::Start() {
  if (leftTarget) ShouldBeL = leftTarget->position();
  if (rightTarget) ShouldBeR = rightTarget->position();
  ShouldReallyBeL = ShouldBeL;
  ShouldReallyBeR = ShouldBeR;
  LastStep = "R";
}

void Vantor_LegController::Update() {
  if (!leftTarget || !rightTarget || !Lray || !Rray) return;
  engine::RaycastHit hit;
  // A ray that hits nothing leaves the last ground point in force.
  if (engine::Physics::Raycast(Lray->position(), Vector3::down(), hit)) ShouldReallyBeL = hit.point;
  if (engine::Physics::Raycast(Rray->position(), Vector3::down(), hit)) ShouldReallyBeR = hit.point;
  DistL = Vector3::Distance(ShouldBeL, ShouldReallyBeL);
  DistR = Vector3::Distance(ShouldBeR, ShouldReallyBeR);

  // With legSpeed 10 and a 0.02 s frame the blend is 0.2, a fifth of the remaining distance; the
  // clamp keeps a long frame from overshooting.
  const float blend = engine::Mathf::Clamp01(legSpeed * engine::Time::deltaTime);
  leftTarget->SetPosition(Vector3::Lerp(leftTarget->position(), ShouldBeL, blend));
  rightTarget->SetPosition(Vector3::Lerp(rightTarget->position(), ShouldBeR, blend));

  if (!LStepping && !RStepping) {
    // A foot that has drifted waits while it is the other's turn, even if the other has not
    // drifted.
    if (LastStep == "R" && DistL > wantStepAt) {
      LastStep = "L";
      StartCoroutine(StepLeft());
    } else if (LastStep == "L" && DistR > wantStepAt) {
      LastStep = "R";
      StartCoroutine(StepRight());
    }
  }

  const float yaw = Hips ? Hips->eulerAngles().y : 0.0f;
  const engine::Quaternion facing = engine::Quaternion::Euler(0, yaw, 0);
  leftTarget->SetRotation(facing);
  rightTarget->SetRotation(facing);
}

engine::Routine Vantor_LegController::StepLeft() {
  LStepping = true;
  ++leftSteps_;
  ShouldBeL.y = ShouldReallyBeL.y + LegStepUp;
  co_await engine::WaitForSeconds{0.3f};
  ShouldBeL = ShouldReallyBeL;
  co_await engine::WaitForSeconds{0.2f};
  LStepping = false;
}

engine::Routine Vantor_LegController::StepRight() {
  RStepping = true;
  ++rightSteps_;
  ShouldBeR.y = ShouldReallyBeR.y + LegStepUp;
  co_await engine::WaitForSeconds{0.3f};
  ShouldBeR = ShouldReallyBeR;
  co_await engine::WaitForSeconds{0.2f};
  RStepping = false;
}

}  // namespace Vantor
