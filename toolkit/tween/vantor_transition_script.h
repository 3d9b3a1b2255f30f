#pragma once

#include <memory>
#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/tween/ease.h"
#include "toolkit/tween/vantor_transition_data.h"

namespace engine {
class GameObject;
}

namespace Vantor {

// A screen transition of one or two interface panels (each an object with a CanvasGroup and an
// Image). When created it copies the asset's timing, positions and opacity, gives the panels
// their pictures and, with inStart, runs the transition: the panels' opacity is set at once
// (hasAlpha) and they slide to their target local positions with the asset's curve. The curve
// and the axis are read from the asset at each run; the copied values are not.
class Vantor_TransitionScript : public engine::Behaviour {
 public:
  std::shared_ptr<const Vantor_TransitionData> myTransitionData;
  engine::Ref<engine::GameObject> firstImage;
  engine::Ref<engine::GameObject> secondImage;
  bool inStart = false;

  // Slide the first panel (and the second); they may be bound to interface controls.
  void OneImageTransition();
  void TwoImageTransition();

  void Awake() override;

  // The curve a transition curve number selects; nothing for numbers outside the table.
  static std::optional<engine::Ease> CurveOf(TweenType type);

 private:
  bool Run(bool both);

  float timeBetweenTransition = 0;
  float finishXpos = 0;
  float finishYpos = 0;
  float alpha = 0;
  float finishXpos2 = 0;
  float finishYpos2 = 0;
  bool hasAlpha = false;
};

}  // namespace Vantor
