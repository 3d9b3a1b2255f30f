#pragma once

#include <functional>

#include "engine/core/behaviour.h"

namespace engine {
class GameObject;
}

namespace Vantor::Components {

// Forwards life-cycle moments to callbacks: destruction, enabling, disabling, every frame.
// Callbacks left empty are skipped.
class Vantor_ComponentActions : public engine::Behaviour {
 public:
  std::function<void()> OnDestroyFunc;
  std::function<void()> OnEnableFunc;
  std::function<void()> OnDisableFunc;
  std::function<void()> OnUpdate;

  // A new object "ComponentActions" carrying the component.
  static Vantor_ComponentActions& CreateComponent(std::function<void()> OnDestroyFunc = {},
                                                  std::function<void()> OnEnableFunc = {},
                                                  std::function<void()> OnDisableFunc = {},
                                                  std::function<void()> OnUpdate = {});
  // Adds the component to object and stores the callbacks (after the component's own enabling,
  // which therefore does not call OnEnableFunc).
  static Vantor_ComponentActions& AddComponent(engine::GameObject& object,
                                               std::function<void()> OnDestroyFunc,
                                               std::function<void()> OnEnableFunc,
                                               std::function<void()> OnDisableFunc,
                                               std::function<void()> OnUpdate);

  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};

}  // namespace Vantor::Components
