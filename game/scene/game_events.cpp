/*
 * Makes a child object named after the event and binds a listener with one action to it; event
 * must not be null, because its name is read first.
 */
#include "game/scene/game_events.h"

#include "engine/core/scene.h"
#include "toolkit/events/vantor_event_listener.h"

namespace game {

void Listen(engine::Scene& scene, engine::GameObject& parent,
            const std::shared_ptr<Vantor::Vantor_GameEvent>& event, std::function<void()> action) {
  auto& object = scene.CreateGameObject(event->name() + "Listener", &parent.transform());
  auto& listener = object.AddComponent<Vantor::Vantor_EventListener>();
  listener.myEvent = event;
  listener.Response.push_back(std::move(action));
}

}  // namespace game
