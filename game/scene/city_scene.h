#pragma once

// The city of the game scene: five districts with roads (the walkable surface), stations,
// colour zones, pads, district openers, tiles, helper buses, a train crossing, billboards, the
// player's bus with its seats and overlay, the on-screen joystick and the camera that follows
// the bus. Its layout is the table in city_layout.h.

namespace engine {
class Scene;
}
class CanvasManager;

namespace game {

struct GameEvents;

// Builds the city into scene, wired to the overlay and the game events.
void BuildCity(engine::Scene& scene, const GameEvents& events, CanvasManager& overlay);

}  // namespace game
