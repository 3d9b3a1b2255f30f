#pragma once

// A shared, argument-less game event. The scene owns it (components hold a shared_ptr to it) and
// any component may raise it without knowing who answers; enabled Vantor_EventListeners run
// their actions.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace Vantor {

class Vantor_EventListener;

class Vantor_GameEvent {
 public:
  explicit Vantor_GameEvent(std::string name = "");
  Vantor_GameEvent(const Vantor_GameEvent&) = delete;
  Vantor_GameEvent& operator=(const Vantor_GameEvent&) = delete;

  // The name the scene gave it ("moneyUIUpdate"), for log lines and lookups.
  const std::string& name() const { return name_; }

  // Runs the response of every registered listener, in registration order. The list is walked by
  // index and its length re-read at each step: a listener registered during the raise is reached
  // in the same raise; one that deregisters during its own response makes the next one skipped.
  void Raise();
  // Appends the listener unless it is already registered.
  void Register(Vantor_EventListener& listener);
  // Removes the listener if it is registered.
  void DeRegister(Vantor_EventListener& listener);

  // The registered listeners, in registration order.
  const std::vector<engine::Ref<Vantor_EventListener>>& eventListener() const { return eventListener_; }

 private:
  std::string name_;
  std::vector<engine::Ref<Vantor_EventListener>> eventListener_;
};

}  // namespace Vantor
