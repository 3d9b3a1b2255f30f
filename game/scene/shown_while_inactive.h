#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace game {

// Keeps its object's children shown exactly while `watched` is inactive: a closed district's
// dimmed houses give way to the real ones when it opens.
class ShownWhileInactive : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> watched;

  void LateUpdate() override;

 private:
  int shown_ = -1;
};

}  // namespace game
