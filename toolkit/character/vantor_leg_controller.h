#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace engine {
class Transform;
}

namespace Vantor {

// Procedural stepping: every frame a ray straight down from each foot's ray origin finds the
// ground point the foot should stand on; each foot target eases towards where it is planned to
// be, and when no foot is stepping and the foot whose turn it is has drifted more than
// wantStepAt from its ground point, that foot steps: it lifts LegStepUp above the ground point
// where it stands, after 0.3 s moves to the ground point of that moment, and 0.2 s later the
// step ends. Feet always alternate. Both targets keep the hips' yaw.
class Vantor_LegController : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> leftTarget;
  engine::Ref<engine::Transform> rightTarget;
  engine::Ref<engine::Transform> Lray;
  engine::Ref<engine::Transform> Rray;
  engine::Ref<engine::Transform> Hips;
  float LegStepUp = 0;
  float wantStepAt = 0;
  float legSpeed = 0;

  // Working values.
  float DistL = 0;
  float DistR = 0;
  engine::Vector3 ShouldBeL;
  engine::Vector3 ShouldBeR;
  engine::Vector3 ShouldReallyBeL;
  engine::Vector3 ShouldReallyBeR;
  bool LStepping = false;
  bool RStepping = false;
  std::string LastStep = "R";

  // Steps started so far, left and right (for tools and tests).
  int leftSteps() const { return leftSteps_; }
  int rightSteps() const { return rightSteps_; }

  void Start() override;
  void Update() override;

 private:
  engine::Routine StepLeft();
  engine::Routine StepRight();
  int leftSteps_ = 0;
  int rightSteps_ = 0;
};

}  // namespace Vantor
