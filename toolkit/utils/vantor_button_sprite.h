#pragma once

#include <functional>

#include "engine/core/behaviour.h"

namespace Vantor::Utils {

// Makes a world sprite clickable: when the left mouse button goes down and the ray from the main
// camera through the pointer hits this object's collider first (and the pointer is not over the
// interface), ClickFunc runs.
class Vantor_ButtonSprite : public engine::Behaviour {
 public:
  std::function<void()> ClickFunc;

  void Update() override;
};

}  // namespace Vantor::Utils
