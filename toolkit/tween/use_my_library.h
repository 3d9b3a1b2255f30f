#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}

namespace Vantor {

// A sample of the tween and debug helpers: when a collider tagged "Trigger" enters its trigger,
// it shows "This is test" where it stands and swings gateTop up 10 units and back, without end.
class UseMyLibrary : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> gateTop;

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Vantor
