#pragma once

// The garage pad: the upgrade panel of the overlay opens while the player's bus stands on it.

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

class CanvasManager;

class GarageOptions : public engine::Behaviour {
 public:
  // Found at start on the object tagged "GameController" or its children.
  engine::Ref<CanvasManager> canvasManager;

  void Start() override;
  // The player enters: the overlay's upgrade panel opens.
  void OnTriggerEnter(engine::Collider& other) override;
  // The player leaves: it closes.
  void OnTriggerExit(engine::Collider& other) override;
};
