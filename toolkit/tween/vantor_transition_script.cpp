/*
 * Slides one or two panels to fixed local positions, after setting their pictures and, if asked,
 * their opacity. Awake copies the numbers out of the shared data, assigns the pictures and may
 * start the transition itself; the two public transition methods start it later, and both go
 * through Run. Run reads the curve and axis from the data at each call but takes targets, duration
 * and opacity from the copies, so edits to those after Awake have no effect on this object.
 */
#include "toolkit/tween/vantor_transition_script.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/math/vector3.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace Vantor {

// Translates by name, because the two numberings differ: 3 is easeInCubic here, while the tween
// library's own number 3 is in-quad. The switch has no default, so a number cast from outside the
// enum, such as 30, falls through to nullopt.
std::optional<engine::Ease> Vantor_TransitionScript::CurveOf(TweenType type) {
  using engine::Ease;
  switch (type) {
    case TweenType::easeInSine:
      return Ease::InSine;
    case TweenType::easeOutSine:
      return Ease::OutSine;
    case TweenType::easeInOutSine:
      return Ease::InOutSine;
    case TweenType::easeInCubic:
      return Ease::InCubic;
    case TweenType::easeOutCubic:
      return Ease::OutCubic;
    case TweenType::easeInOutCubic:
      return Ease::InOutCubic;
    case TweenType::easeInQuint:
      return Ease::InQuint;
    case TweenType::easeOutQuint:
      return Ease::OutQuint;
    case TweenType::easeInOutQuint:
      return Ease::InOutQuint;
    case TweenType::easeInCirc:
      return Ease::InCirc;
    case TweenType::easeOutCirc:
      return Ease::OutCirc;
    case TweenType::easeInOutCirc:
      return Ease::InOutCirc;
    case TweenType::easeInElastic:
      return Ease::InElastic;
    case TweenType::easeOutElasetic:
      return Ease::OutElastic;
    case TweenType::easeInOutElastic:
      return Ease::InOutElastic;
    case TweenType::easeInQuad:
      return Ease::InQuad;
    case TweenType::easeOutQuad:
      return Ease::OutQuad;
    case TweenType::easeInOutQuad:
      return Ease::InOutQuad;
    case TweenType::easeInQuart:
      return Ease::InQuart;
    case TweenType::easeOutQuart:
      return Ease::OutQuart;
    case TweenType::easeInOutQuart:
      return Ease::InOutQuart;
    case TweenType::easeInExpo:
      return Ease::InExpo;
    case TweenType::easeOutExpo:
      return Ease::OutExpo;
    case TweenType::easeInOutExpo:
      return Ease::InOutExpo;
    case TweenType::easeInBack:
      return Ease::InBack;
    case TweenType::easeOutBack:
      return Ease::OutBack;
    case TweenType::easeInOutBack:
      return Ease::InOutBack;
    case TweenType::easeInBounce:
      return Ease::InBounce;
    case TweenType::easeOutBounce:
      return Ease::OutBounce;
    case TweenType::easeInOutBounce:
      return Ease::InOutBounce;
  }
  return std::nullopt;
}

void Vantor_TransitionScript::Awake() {
  // Without data the fields keep their initial values, and later runs are turned away by the same
  // check in Run.
  if (!myTransitionData) {
    engine::Debug::LogError("Vantor_TransitionScript on '" + gameObject().name() +
                            "' has no transition data");
    return;
  }
  // The copies must be made before the switch below, since a transition started there already uses
  // them.
  const Vantor_TransitionData& d = *myTransitionData;
  timeBetweenTransition = d.timeBetweenTransition;
  finishXpos = d.finishXpos;
  finishYpos = d.finishYpos;
  alpha = d.alpha;
  finishXpos2 = d.finishXpos2;
  finishYpos2 = d.finishYpos2;
  hasAlpha = d.hasAlpha;
  // An unset panel or one without an Image is skipped, so a missing picture does not stop the
  // slide.
  auto picture = [](engine::Ref<engine::GameObject>& panel, const std::string& sprite) {
    if (!panel) return;
    if (auto* image = panel->GetComponent<engine::Image>()) image->sprite = sprite;
  };
  switch (d.transitionType) {
    case TransitionType::oneImageTransition:
      picture(firstImage, d.oneImageTransition);
      if (inStart) OneImageTransition();
      break;
    case TransitionType::twoImageTransition:
      picture(firstImage, d.oneImageTransition);
      picture(secondImage, d.secondImageTransition);
      if (inStart) TwoImageTransition();
      break;
  }
}

void Vantor_TransitionScript::OneImageTransition() { Run(false); }

void Vantor_TransitionScript::TwoImageTransition() { Run(true); }

// Returns false before any panel is touched when the data is missing or its curve or axis is
// unknown. True means the settings were usable, even if a panel is unset and was skipped.
bool Vantor_TransitionScript::Run(bool both) {
  if (!myTransitionData) return false;
  const std::optional<engine::Ease> curve = CurveOf(myTransitionData->tweenType);
  if (!curve) return false;
  engine::Vector3 first, second;
  // The axis that is not chosen goes to 0 instead of keeping its value: a panel at (50, 70, 0)
  // with onlyXaxis and finishXpos 300 ends at (300, 0, 0).
  switch (myTransitionData->axisType) {
    case AxisType::onlyXaxis:
      first = {finishXpos, 0, 0};
      second = {finishXpos2, 0, 0};
      break;
    case AxisType::onlyYaxis:
      first = {0, finishYpos, 0};
      second = {0, finishYpos2, 0};
      break;
    case AxisType::twoAxis:
      first = {finishXpos, finishYpos, 0};
      second = {finishXpos2, finishYpos2, 0};
      break;
    default:
      return false;
  }
  // A duration of 0 makes the opacity jump to its value instead of fading during the slide. A
  // panel without a CanvasGroup still slides.
  auto fade = [this](engine::Ref<engine::GameObject>& panel) {
    if (!panel) return;
    if (auto* group = panel->GetComponent<engine::CanvasGroup>()) engine::Tween::Alpha(*group, alpha, 0);
  };
  auto slide = [&](engine::Ref<engine::GameObject>& panel, engine::Vector3 to) {
    if (panel) engine::Tween::MoveLocal(*panel, to, timeBetweenTransition).SetEase(*curve);
  };
  if (hasAlpha) {
    fade(firstImage);
    if (both) fade(secondImage);
  }
  slide(firstImage, first);
  if (both) slide(secondImage, second);
  return true;
}

}  // namespace Vantor
