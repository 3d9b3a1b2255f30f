#pragma once

// The game scene's overlay: the progress holder, the overlay canvas (tagged "GameController")
// with its labels, bar, buttons and panels, the audio listener, and the listeners that keep the
// labels current.

namespace engine {
class Scene;
}

class CanvasManager;

namespace game {

struct GameEvents;

// Builds the overlay into scene, wired to events. Returns the overlay's controller.
CanvasManager& BuildOverlay(engine::Scene& scene, const GameEvents& events);

}  // namespace game
