#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/tween/ease.h"

namespace engine::detail {

// One running tween. The target is reached only through the three closures, which hold it by
// Ref and report false once it is gone.
struct TweenState {
  int id = 0;
  Ref<GameObject> owner;
  bool owned = false;  // ends silently when the owner is destroyed

  double duration = 0;  // seconds per pass
  double delay = 0;
  Ease ease = Ease::Linear;
  int loops = 1;  // passes; negative: forever
  bool pingPong = false;
  bool ignoreTimeScale = false;
  std::function<void()> onComplete;
  std::function<void(float)> onUpdate;

  std::function<bool()> begin;             // reads the start value
  std::function<bool(float)> apply;        // writes the blend start..end (may overshoot)
  std::function<bool(bool atEnd)> settle;  // writes exactly the end (true) or the start

  double clock = 0;    // the clock reading at the last step (game or real seconds)
  double elapsed = 0;  // seconds since creation, delay included
  bool started = false;
  bool dead = false;
};

}  // namespace engine::detail
