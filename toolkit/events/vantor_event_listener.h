#pragma once

// A scene component that answers one game event: while it is enabled (on an active object),
// raising myEvent runs its Response actions in order.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"

namespace Vantor {

class Vantor_GameEvent;

class Vantor_EventListener : public engine::Behaviour {
 public:
  // The event it answers; set by the scene before the object becomes active.
  std::shared_ptr<Vantor_GameEvent> myEvent;
  // The actions run on each raise, in order; set by the scene.
  std::vector<std::function<void()>> Response;

  // Runs Response.
  void OnEventRaised();

  // Registers with myEvent (at the end of its order).
  void OnEnable() override;
  // Deregisters from the event it registered with.
  void OnDisable() override;

 private:
  std::shared_ptr<Vantor_GameEvent> registered_;
};

}  // namespace Vantor
