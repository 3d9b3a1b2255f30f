#pragma once

// The game scene's shared events, made once per scene and handed to every component and
// listener the scene builds.

#include <functional>
#include <memory>

#include "toolkit/events/vantor_game_event.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

struct GameEvents {
  // The money changed: the money label refreshes.
  std::shared_ptr<Vantor::Vantor_GameEvent> moneyUIUpdate =
      std::make_shared<Vantor::Vantor_GameEvent>("moneyUIUpdate");
  // A passenger paid: money flies to the money label.
  std::shared_ptr<Vantor::Vantor_GameEvent> moneyFly = std::make_shared<Vantor::Vantor_GameEvent>("moneyFly");
  // A ticket level was bought: prices refresh.
  std::shared_ptr<Vantor::Vantor_GameEvent> moneyUpgrade =
      std::make_shared<Vantor::Vantor_GameEvent>("moneyUpgrade");
  // A bus level was bought: prices refresh, the bus gets its seats.
  std::shared_ptr<Vantor::Vantor_GameEvent> seatUpgrade =
      std::make_shared<Vantor::Vantor_GameEvent>("seatUpgrade");
  // A coin was paid into a district opener: the money label refreshes.
  std::shared_ptr<Vantor::Vantor_GameEvent> moneyUpdate =
      std::make_shared<Vantor::Vantor_GameEvent>("moneyUpdate");
};

// A listener object under parent that runs action whenever event is raised.
void Listen(engine::Scene& scene, engine::GameObject& parent,
            const std::shared_ptr<Vantor::Vantor_GameEvent>& event, std::function<void()> action);

}  // namespace game
