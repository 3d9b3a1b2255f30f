#pragma once

// A trigger zone that calls back when the player's bus enters or leaves it: the glue the
// builders use where a pad's panel has no zone component of its own (the fixed-price chunk).

#include <functional>

#include "engine/core/behaviour.h"

namespace pads_detail {

class PlayerZone : public engine::Behaviour {
 public:
  std::function<void()> onEnter;
  std::function<void()> onExit;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace pads_detail
