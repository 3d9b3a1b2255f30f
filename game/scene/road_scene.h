#pragma once

// The "road" scene: the wheel-physics car on an endless straight road laid chunk by chunk ahead
// of it, a camera that follows it, the on-screen joystick that steers it, and the drag-and-drop
// corner of the interface.

namespace engine {
class Scene;
}

namespace game {

// Builds the road scene into an empty scene: the first road chunk at the origin, the road
// generator (which lays ten more when it starts and one per chunk the car leaves), the car
// (tagged "Player") at the start of the road, the main camera following it and the interface
// canvas with the joystick and the drag-and-drop corner.
void BuildRoadScene(engine::Scene& scene);

}  // namespace game
