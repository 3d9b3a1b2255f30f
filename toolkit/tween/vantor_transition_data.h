#pragma once

#include <string>

namespace Vantor {

enum class TransitionType : int { oneImageTransition = 0, twoImageTransition = 1 };

enum class AxisType : int { onlyXaxis = 0, onlyYaxis = 1, twoAxis = 2 };

// The transition's easing curve, in the transition's own numbering (not the tween library's).
enum class TweenType : int {
  easeInSine = 0,
  easeOutSine = 1,
  easeInOutSine = 2,
  easeInCubic = 3,
  easeOutCubic = 4,
  easeInOutCubic = 5,
  easeInQuint = 6,
  easeOutQuint = 7,
  easeInOutQuint = 8,
  easeInCirc = 9,
  easeOutCirc = 10,
  easeInOutCirc = 11,
  easeInElastic = 12,
  easeOutElasetic = 13,  // the out-elastic curve
  easeInOutElastic = 14,
  easeInQuad = 15,
  easeOutQuad = 16,
  easeInOutQuad = 17,
  easeInQuart = 18,
  easeOutQuart = 19,
  easeInOutQuart = 20,
  easeInExpo = 21,
  easeOutExpo = 22,
  easeInOutExpo = 23,
  easeInBack = 24,
  easeOutBack = 25,
  easeInOutBack = 26,
  easeInBounce = 27,
  easeOutBounce = 28,
  easeInOutBounce = 29,
};

// A screen transition's settings (a data asset the scene shares through a shared_ptr): one or
// two panels, their pictures, the curve and axis of the slide, its duration, the panels' target
// local positions and the opacity to set first.
struct Vantor_TransitionData {
  TransitionType transitionType = TransitionType::oneImageTransition;
  AxisType axisType = AxisType::onlyXaxis;
  TweenType tweenType = TweenType::easeInSine;
  std::string oneImageTransition;     // picture (sprite name) of the first panel
  std::string secondImageTransition;  // picture of the second panel
  bool hasAlpha = false;
  float timeBetweenTransition = 0;  // seconds
  float finishXpos = 0;
  float finishYpos = 0;
  float alpha = 0;
  float finishXpos2 = 0;
  float finishYpos2 = 0;
};

}  // namespace Vantor
