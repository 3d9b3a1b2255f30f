#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/physics/physics.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace Vantor {

class Vantor_AnimationFollowing;
class Vantor_MasterController;
class Vantor_SlaveController;

// The root of an active-ragdoll character: the two skeleton roots (the animated master and the
// physical slave), the camera the controls are relative to, and the layers whose contacts do
// not weaken the ragdoll. When created it reports each missing reference and finds its parts
// among its children; missing parts are only reported.
class Vantor_HumanoidSetUp : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> masterRoot;
  engine::Ref<engine::Transform> slaveRoot;
  engine::Ref<engine::Transform> characterCamera;
  engine::LayerMask dontLooseStrengthLayerMask = 0;

  // Found when created.
  engine::Ref<Vantor_MasterController> masterController;
  engine::Ref<Vantor_SlaveController> slaveController;
  engine::Ref<Vantor_AnimationFollowing> animFollow;
  engine::Ref<engine::Animator> anim;

  void Awake() override;
};

}  // namespace Vantor
