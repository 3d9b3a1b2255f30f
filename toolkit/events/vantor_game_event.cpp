#include "toolkit/events/vantor_game_event.h"

#include <algorithm>
#include <utility>

#include "toolkit/events/vantor_event_listener.h"

namespace Vantor {

Vantor_GameEvent::Vantor_GameEvent(std::string name) : name_(std::move(name)) {}

void Vantor_GameEvent::Raise() {
  // By index on purpose: responses may register or deregister listeners, which changes the list
  // under the walk (see the header for the resulting order).
  for (std::size_t i = 0; i < eventListener_.size(); ++i) {
    Vantor_EventListener* listener = eventListener_[i].get();
    if (listener) listener->OnEventRaised();  // null only if destroyed without OnDisable
  }
}

void Vantor_GameEvent::Register(Vantor_EventListener& listener) {
  if (std::find(eventListener_.begin(), eventListener_.end(), &listener) != eventListener_.end()) return;
  eventListener_.emplace_back(listener);
}

void Vantor_GameEvent::DeRegister(Vantor_EventListener& listener) {
  auto it = std::find(eventListener_.begin(), eventListener_.end(), &listener);
  if (it != eventListener_.end()) eventListener_.erase(it);
}

}  // namespace Vantor
