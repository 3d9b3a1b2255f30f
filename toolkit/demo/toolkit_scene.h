#pragma once

// The "toolkit" scene: the studio's toolkit at work. A generated run of platforms (with crates to
// bump into and a spiral tower beside it), the active-ragdoll character driven by the on-screen
// joystick and the keys (WASD / arrows to walk, shift to run; it goes limp when something hits it
// and recovers), a fountain that hands out balls from a pool and recycles them, a two-panel screen
// transition at the start, world texts, the camera following the character, and a few debug
// tools (R or the Reset button puts the character back, K knocks it out, a click fires a debug
// projectile at the pointer).

namespace engine {
class Scene;
}

namespace Vantor {

void BuildToolkitScene(engine::Scene& scene);

}  // namespace Vantor
