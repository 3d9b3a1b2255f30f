#pragma once

// A passenger: waits in a station's queue without gravity or collider; after a hand-over it
// announces itself (TakePassenger), picks the nearer of the player's bus and a helper bus,
// follows it and, on touching it, disappears: on the player's bus it tells the seat state its
// colour; a helper bus counts no colours.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/event/event.h"
#include "engine/math/vector3.h"
#include "game/stations/passenger_type.h"

namespace engine {
class Collider;
class Collision;
class Rigidbody;
class Transform;
}  // namespace engine

class Passenger : public engine::Behaviour {
 public:
  // The announcement of a passenger starting to walk; no arguments.
  using PassengerEvent = engine::Event<>;
  // Raised when any passenger starts to go to a bus (the overlay above the bus plays a +1).
  static inline PassengerEvent TakePassenger;

  // Set in the template.
  float minModifier = 5;  // range of the per-frame smoothing factor (times the frame's duration)
  float maxModifier = 10;
  float toFlyTime = 0.2f;  // seconds between the start of the walk and the start of the follow
  PassengerType passengerType = PassengerType::RedPassenger;
  std::string myTag;  // the tag kept for a colour outside the enumeration

  // State.
  engine::Ref<engine::Transform> toTarget;   // the player's bus
  engine::Ref<engine::Transform> flyTarget;  // the bus this passenger goes to
  bool isFollow = false;
  engine::Vector3 refVelocity{1, 1, 1};  // velocity state of the smoothing
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::Collider> myCol;

  // Starts the walk: choose the bus, raise TakePassenger, after toFlyTime start following.
  void StartToWalk();

  void Start() override;
  void LateUpdate() override;
  void OnCollisionEnter(engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine Walk();
  void Board(engine::GameObject& bus);
  bool boarded_ = false;
};
