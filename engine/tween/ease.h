#pragma once

#include <string_view>

namespace engine {

// Easing curves: how a tween's progress (0 at the start, 1 at the end of a pass) maps to the
// blend between its start and end values. In-curves start slowly, out-curves end slowly,
// in-out curves do both. Back and elastic overshoot; spring overshoots and settles on the end.
// Shake and Punch are impulses: they swing towards the end value and come back to the start,
// so a tween with them ends where it began.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBounce,
  OutBounce,
  InOutBounce,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  Spring,
  Shake,
  Punch,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::Punch) + 1;

// The blend for progress t (clamped to [0, 1]). Exactly 0 at t = 0, and exactly 1 at t = 1
// (0 for Shake and Punch).
float Evaluate(Ease ease, float t);
// True for the curves that end on the end value (all but Shake and Punch).
bool EndsAtTarget(Ease ease);

// The curve of an ease-type number in the tween library's numbering, which game code and
// scene data use to pick curves: 1 linear, 2 out-quad, 3 in-quad, 4 in-out-quad, then in / out /
// in-out for cubic 5-7, quart 8-10, quint 11-13, sine 14-16, expo 17-19, circ 20-22,
// bounce 23-25, back 26-28, elastic 29-31; 32 spring, 33 shake, 34 punch. Any other number
// (0, 35 and up, negative) is linear.
Ease EaseFromNumber(int number);
// The number of a curve in that numbering (Linear: 1).
int EaseNumber(Ease ease);
// The curve's name as written in code ("OutQuad").
std::string_view EaseName(Ease ease);

}  // namespace engine
