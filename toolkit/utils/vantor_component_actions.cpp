/*
 * Lets code react to a component's life cycle without writing a new component class. The two
 * static functions attach the component and move the callbacks into its public members; the
 * overrides then run whichever callback is stored at that moment. A callback can therefore be
 * replaced later through the returned reference.
 */
#include "toolkit/utils/vantor_component_actions.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace Vantor::Components {

Vantor_ComponentActions& Vantor_ComponentActions::CreateComponent(std::function<void()> OnDestroyFunc,
                                                                  std::function<void()> OnEnableFunc,
                                                                  std::function<void()> OnDisableFunc,
                                                                  std::function<void()> OnUpdate) {
  // The carrier object is created in the scene that is active at the time of the call.
  auto& object = engine::Runtime::Current().activeScene().CreateGameObject("ComponentActions");
  return AddComponent(object, std::move(OnDestroyFunc), std::move(OnEnableFunc), std::move(OnDisableFunc),
                      std::move(OnUpdate));
}

Vantor_ComponentActions& Vantor_ComponentActions::AddComponent(engine::GameObject& object,
                                                               std::function<void()> OnDestroyFunc,
                                                               std::function<void()> OnEnableFunc,
                                                               std::function<void()> OnDisableFunc,
                                                               std::function<void()> OnUpdate) {
  auto& actions = object.AddComponent<Vantor_ComponentActions>();
  // The parameters share their names with the members. Inside this static function a bare name
  // means the parameter, and the member is reached through actions.
  actions.OnDestroyFunc = std::move(OnDestroyFunc);
  actions.OnEnableFunc = std::move(OnEnableFunc);
  actions.OnDisableFunc = std::move(OnDisableFunc);
  actions.OnUpdate = std::move(OnUpdate);
  return actions;
}

void Vantor_ComponentActions::OnDestroy() {
  // Calling an empty std::function throws std::bad_function_call, hence the test here and in the
  // three overrides below.
  if (OnDestroyFunc) OnDestroyFunc();
}

void Vantor_ComponentActions::OnEnable() {
  if (OnEnableFunc) OnEnableFunc();
}

void Vantor_ComponentActions::OnDisable() {
  if (OnDisableFunc) OnDisableFunc();
}

void Vantor_ComponentActions::Update() {
  if (OnUpdate) OnUpdate();
}

}  // namespace Vantor::Components
