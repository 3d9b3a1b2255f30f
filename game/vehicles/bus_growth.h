#pragma once

#include "engine/core/behaviour.h"

// On the bus's models holder: the bus looks a little longer with each bus level (up to
// kMaxGrowth longer), so an upgrade shows on the street. Only the look changes; the collider
// and the seats stay as they are.
class BusGrowth : public engine::Behaviour {
 public:
  static constexpr float kPerLevel = 0.04f;
  static constexpr float kMaxGrowth = 0.3f;

  void LateUpdate() override;

 private:
  int shownLevel_ = -1;
};
