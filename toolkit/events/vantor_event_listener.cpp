#include "toolkit/events/vantor_event_listener.h"

#include "toolkit/events/vantor_game_event.h"

namespace Vantor {

void Vantor_EventListener::OnEventRaised() {
  // By index: an action may append further actions; they run in this raise too.
  for (std::size_t i = 0; i < Response.size(); ++i) {
    auto action = Response[i];  // a copy survives the list being changed by the action itself
    if (action) action();
  }
}

void Vantor_EventListener::OnEnable() {
  if (!myEvent) return;
  myEvent->Register(*this);
  registered_ = myEvent;
}

void Vantor_EventListener::OnDisable() {
  // The event it registered with, even if myEvent was reassigned meanwhile.
  if (registered_) registered_->DeRegister(*this);
  registered_.reset();
}

}  // namespace Vantor
