#pragma once

// The player's bus: the on-screen joystick moves it over the navigation mesh (so it stays on
// the roads), it faces the direction of travel, and its model and exhaust effects follow the
// bus level (small below level 7, big from 7 on) and whether it is standing or driving.

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace engine {
class GameObject;
class Joystick;
class NavMeshAgent;
class Rigidbody;
}  // namespace engine

class Character;

class pMovement : public engine::Behaviour {
 public:
  // First bus level that shows the big model.
  static constexpr int kBigBusLevel = 7;
  // Joystick deflection up to which the bus counts as standing.
  static constexpr float kStandingDeflection = 0.2f;

  // Set by the scene.
  engine::Ref<engine::Joystick> joyStick;
  engine::Ref<engine::GameObject> busModelHolder;  // child 0: small model, child 1: big model
  // Effects of the small and of the big bus; in each, child 0 standing, child 1 driving.
  engine::Ref<engine::GameObject> effectHolder1, effectHolder2;

  // Taken at start.
  engine::Ref<engine::NavMeshAgent> myAgent;
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<Character> myChar;

  // The last movement direction: (-x, 0, -y) of the joystick.
  engine::Vector3 movementVector{};

  // Takes the progress holder, the body and the agent; shows the model of the bus level.
  void Start() override;
  // Every frame: turns along the joystick, moves the agent by direction × frame time × agent
  // speed, and switches the standing / driving effect.
  void Update() override;

  // Shows the small model and its effects below bus level 7, the big ones from level 7 on.
  // Run again after a bus upgrade.
  void BusLevelCheck();

 private:
  bool IsSmall() const;
};
