#pragma once

#include <memory>
#include <vector>

#include "engine/core/subsystem.h"

namespace engine {

class GameObject;
namespace detail {
struct TweenState;
}

// Runs the tweens of the running engine: advanced once per frame after Update, routines and
// Invoke timers. A tween's clock starts when it is made, so a 0.2 s tween made at game time T
// ends at the first tween step at or after T + 0.2, whenever in the frame it was made. Use the
// Tween facade (engine/tween/tween.h) to make and control tweens.
class TweenSystem : public Subsystem {
 public:
  TweenSystem();
  ~TweenSystem() override;

  // The tween system of the running runtime (made on first use).
  static TweenSystem& current();

  // Takes a new tween; returns its id (unique for the process run, never 0).
  int Add(std::unique_ptr<detail::TweenState> state);
  // The live tween with this id, or nullptr.
  detail::TweenState* Find(int id);
  // Stops a tween where it is; no callback. False when it is not running.
  bool Cancel(int id);
  // Stops every tween of the object; returns how many.
  int Cancel(const GameObject& owner);
  // Jumps a tween to its final value and calls its completion callback.
  bool Complete(int id);
  void CancelAll();
  bool IsTweening(const GameObject& owner) const;
  // Tweens running or waiting for their delay.
  int count() const;

  void OnUpdate(float dt) override;

 private:
  void Step(detail::TweenState& s);
  void Finish(detail::TweenState& s);
  std::vector<std::unique_ptr<detail::TweenState>> tweens_;
};

}  // namespace engine
