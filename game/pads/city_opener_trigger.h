#pragma once

// The zone of a district opener (a child of it): while the player's bus stays inside, after a
// delay of 40 physics steps, it makes the opener take one coin per step.

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

class CityOpener;

class CityOpenerTrigger : public engine::Behaviour {
 public:
  // Physics steps in the zone before the first payment.
  static constexpr float kDelaySteps = 40;

  std::int32_t toCity = 0;             // district number 3, 4 or 5 (0: the zone pays nothing)
  engine::Ref<CityOpener> cityOpener;  // the opener among the parents (found at start if unset)
  float delayTime = 0;                 // physics steps since entering
  float spenTime = 0;                  // pacing counter after the delay; kept when leaving
  float totalTime = 0.5f;              // spenTime at which one payment step is made

  void Start() override;
  // The player enters: the opener's panel fades in with the remaining cost.
  void OnTriggerEnter(engine::Collider& other) override;
  // Every physics step with the player inside: count the delay, then pay.
  void OnTriggerStay(engine::Collider& other) override;
  // The player leaves: the panel fades out and the delay starts over.
  void OnTriggerExit(engine::Collider& other) override;
};
