/*
 * Gathers a character's parts once, in Awake, into shared references that the master and slave
 * controllers copy in their own Start, so these lookups have to be finished before then.
 */
#include "toolkit/character/vantor_humanoid_set_up.h"

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "toolkit/character/vantor_animation_following.h"
#include "toolkit/character/vantor_master_controller.h"
#include "toolkit/character/vantor_slave_controller.h"

namespace Vantor {

void Vantor_HumanoidSetUp::Awake() {
  if (!masterRoot) engine::Debug::LogError("masterRoot not assigned.");
  if (!slaveRoot) engine::Debug::LogError("slaveRoot not assigned.");
  if (!characterCamera) engine::Debug::LogError("characterCamera not assigned.");
  // The searches start from this object, so the controllers, follower and animator have to sit in
  // its hierarchy. A failed search leaves its reference null.
  masterController = GetComponentInChildren<Vantor_MasterController>();
  if (!masterController) engine::Debug::LogError("MasterControler not found.");
  slaveController = GetComponentInChildren<Vantor_SlaveController>();
  if (!slaveController) engine::Debug::LogError("SlaveController not found.");
  animFollow = GetComponentInChildren<Vantor_AnimationFollowing>();
  if (!animFollow) engine::Debug::LogError("AnimationFollowing not found.");
  anim = GetComponentInChildren<engine::Animator>();
  if (!anim) engine::Debug::LogError("Animator not found.");
}

}  // namespace Vantor
