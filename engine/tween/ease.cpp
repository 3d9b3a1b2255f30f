/*
 * Turns a tween's progress into a blend factor and converts curves to and from numbers and names.
 * Evaluate settles both ends itself and passes only progress strictly between 0 and 1 to the curve
 * formulas, which work in double before the result is narrowed to float. The name table follows
 * the enum's order while the number table follows a different one, so the enum, both tables and
 * the formulas have to change together.
 */
#include "engine/tween/ease.h"

#include <array>
#include <cmath>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;

double OutBounce(double t) {
  constexpr double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  // At t = 1 the shifted t is 0.125 / 2.75, which gives 0.015625 + 0.984375 = 1.
  return n * t * t + 0.984375;
}

// The curves in double precision; the ends are pinned by Evaluate.
double Curve(Ease e, double t) {
  // c1 sets how far the back curves overshoot, and c3 = c1 + 1 makes InBack reach c3 - c1 = 1 at
  // the end.
  constexpr double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1;
  // Angular speeds of the elastic swings: with t * 10 in the sine, c4 gives one full swing per 0.3
  // of progress.
  constexpr double c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5;
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      // The in-out curves join two scaled halves at 0.5. Here 0.25 gives 0.125, 0.75 gives 0.875,
      // and both formulas give 0.5 in the middle.
      return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3);
    case Ease::InOutCubic:
      return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
    case Ease::InQuart:
      return std::pow(t, 4);
    case Ease::OutQuart:
      return 1 - std::pow(1 - t, 4);
    case Ease::InOutQuart:
      return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2;
    case Ease::InQuint:
      return std::pow(t, 5);
    case Ease::OutQuint:
      return 1 - std::pow(1 - t, 5);
    case Ease::InOutQuint:
      return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InExpo:
      // Does not reach 0 at the start: 2^-10 is about 0.001, which is why the ends are set outside
      // this function.
      return std::pow(2, 10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::pow(2, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    case Ease::InCirc:
      // The root needs t within [0, 1]; beyond 1 its argument turns negative and the result is
      // NaN.
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      // Each half runs a whole bounce at double speed and half height. For t = 0.25,
      // OutBounce(0.5) is 0.765625, so the result is about 0.117.
      return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    case Ease::InBack:
      return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack:
      return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
    case Ease::InOutBack:
      return t < 0.5 ? (std::pow(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                     : (std::pow(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Ease::InElastic:
      // The phase puts the sine at -1 when t = 1, so the leading minus makes the curve arrive at
      // 1.
      return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * c4);
    case Ease::OutElastic:
      return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * c4) + 1;
    case Ease::InOutElastic:
      return t < 0.5 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * c5)) / 2
                     : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * c5)) / 2 + 1;
    case Ease::Spring:
      // A fast rise with a wobbling overshoot that dies out on the end value.
      return (std::sin(t * kPi * (0.2 + 2.5 * t * t * t)) * std::pow(1 - t, 2.2) + t) * (1 + 1.2 * (1 - t));
    // The factor 1 - t shrinks the swings to nothing at the end of the pass.
    case Ease::Shake:
      // Four decaying swings to either side of the start.
      return std::sin(t * kPi * 8) * (1 - t);
    // The first peak lies near t = 0.1, where 0.81 * 1.2 gives about 0.97; the squared factor then
    // damps the swings faster than in Shake.
    case Ease::Punch:
      // A jump towards the end value, then decaying swings back to the start.
      return std::sin(t * kPi * 5) * (1 - t) * (1 - t) * 1.2;
  }
  // Reached only for a value outside the enum, which then behaves as linear.
  return t;
}

// Indexed by the enum value, so the order must match the enum. Too few names would leave empty
// entries at the end without a compile error.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",    "InQuad",     "OutQuad",      "InOutQuad",   "InCubic",   "OutCubic",   "InOutCubic",
    "InQuart",   "OutQuart",   "InOutQuart",   "InQuint",     "OutQuint",  "InOutQuint", "InSine",
    "OutSine",   "InOutSine",  "InExpo",       "OutExpo",     "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBounce",   "OutBounce",    "InOutBounce", "InBack",    "OutBack",    "InOutBack",
    "InElastic", "OutElastic", "InOutElastic", "Spring",      "Shake",     "Punch"};

// The library numbering, index = number. 0 is "not used" and reads as linear.
constexpr std::array<Ease, 35> kByNumber = {
    Ease::Linear,     Ease::Linear,       Ease::OutQuad, Ease::InQuad,   Ease::InOutQuad,  Ease::InCubic,
    Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, Ease::InQuint,
    Ease::OutQuint,   Ease::InOutQuint,   Ease::InSine,  Ease::OutSine,  Ease::InOutSine,  Ease::InExpo,
    Ease::OutExpo,    Ease::InOutExpo,    Ease::InCirc,  Ease::OutCirc,  Ease::InOutCirc,  Ease::InBounce,
    Ease::OutBounce,  Ease::InOutBounce,  Ease::InBack,  Ease::OutBack,  Ease::InOutBack,  Ease::InElastic,
    Ease::OutElastic, Ease::InOutElastic, Ease::Spring,  Ease::Shake,    Ease::Punch};

}  // namespace

bool EndsAtTarget(Ease e) { return e != Ease::Shake && e != Ease::Punch; }

float Evaluate(Ease e, float t) {
  // Written as a negation so that NaN, which fails every comparison, also gives 0.
  if (!(t > 0)) return 0;
  if (t >= 1) return EndsAtTarget(e) ? 1.0f : 0.0f;
  return static_cast<float>(Curve(e, t));
}

// A cast cannot replace the table: number 3 is InQuad, while the enum value 3 is InOutQuad.
Ease EaseFromNumber(int number) {
  if (number < 0 || number >= static_cast<int>(kByNumber.size())) return Ease::Linear;
  return kByNumber[static_cast<std::size_t>(number)];
}

// Searches from 1 because Linear fills both slots 0 and 1; number 0 therefore comes back as 1
// after a round trip.
int EaseNumber(Ease e) {
  for (std::size_t i = 1; i < kByNumber.size(); ++i)
    if (kByNumber[i] == e) return static_cast<int>(i);
  return 1;
}

std::string_view EaseName(Ease e) {
  int i = static_cast<int>(e);
  // The range check covers values cast from arbitrary integers. The view refers to a string
  // literal, so it stays valid for the whole program.
  return i >= 0 && i < kEaseCount ? kNames[static_cast<std::size_t>(i)] : "Linear";
}

}  // namespace engine
