#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace game {

// Keeps the elements of an interface canvas next to a world object on the screen (the overlay
// above the bus): after every frame each child of this canvas is moved by where the target's
// point appears relative to the screen's centre.
class ScreenFollow : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  engine::Vector3 worldOffset{0, 0, 0};
  engine::Vector2 canvasOffset{0, 160};  // canvas units above the target's point

  void Start() override;
  void LateUpdate() override;

 private:
  std::vector<std::pair<engine::Ref<engine::Transform>, engine::Vector2>> bases_;
};

}  // namespace game
