#pragma once

// A money picture that flies: either a money effect that flies to the money counter (the object
// tagged "Money") by itself and disappears after destTime seconds, or a sprite started through
// StartFly towards a given target. It follows the target with a smooth damp whose smoothing
// time is redrawn every frame.

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/routine/routine.h"

namespace engine {
class Transform;
}

class FlyingMoney : public engine::Behaviour {
 public:
  float minModifier = 5;  // smoothing time, in frames, drawn from [minModifier, maxModifier]
  float maxModifier = 10;
  float toFlyTime = 0.01f;  // seconds before it starts to follow
  float destTime = 1;       // lifetime in seconds of a money effect (not of a sprite)
  bool isSprite = false;    // true: started through StartFly; false: flies to the counter itself
  engine::Ref<engine::Transform> toTarget;
  engine::Vector3 refVelocity{1, 1, 1};  // the smooth damp's velocity state
  bool isFollow = false;

  // A money effect takes the counter as target, starts flying and dies after destTime seconds.
  void Start() override;
  // Every frame while following: one smooth-damp step towards the target.
  void Update() override;

  // Flies towards target from toFlyTime seconds on.
  void StartFly(engine::Transform* target);

 private:
  engine::Routine Fly();
};

// The same smooth damp as Mathf::SmoothDamp, on a point: moves current towards target with the
// critically damped spring of smoothTime seconds, over deltaTime, keeping velocity between calls.
engine::Vector3 SmoothDampPoint(engine::Vector3 current, engine::Vector3 target, engine::Vector3& velocity,
                                float smoothTime, float deltaTime);
