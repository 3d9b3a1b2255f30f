#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/subsystem.h"

namespace engine {

class Animator;

// Advances every enabled Animator once per frame, after Update and routines, in the order they
// were first enabled.
class AnimatorSystem : public Subsystem {
 public:
  void OnUpdate(float dt) override;
  void Register(Animator& animator);

 private:
  std::vector<Ref<Animator>> animators_;
};

}  // namespace engine
