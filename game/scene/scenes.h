#pragma once

// The game's scenes, as the build lists them: "loading" (index 0), which loads the next scene
// behind a progress bar, and "game" (index 1).

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

namespace game {

// Adds "loading", "game", "road" and "toolkit" (the studio's toolkit at work) to the build, in that order. Call on an empty build so that they
// get indices 0 and 1 (the loading scene always loads the index after its own).
void RegisterScenes(engine::SceneManager& scenes);

// The loading scene: a canvas with the progress bar and the scene loader.
void BuildLoadingScene(engine::Scene& scene);
// The game scene: the shared game events, the progress holder and the overlay.
void BuildGameScene(engine::Scene& scene);

}  // namespace game
