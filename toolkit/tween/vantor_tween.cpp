/*
 * Starts moves of an object's local position on the engine's tween library and hands the caller
 * the handle of the running move. Control goes from a curve-specific method, or from the one that
 * takes a curve number, into Move, which creates the tween, sets its curve and then its looping.
 * Tween alone goes around that step and leaves the new move with the library's own settings.
 * Nothing is kept here between calls, so whoever wants to change a move later must hold on to the
 * returned handle.
 */
#include "toolkit/tween/vantor_tween.h"

#include "engine/core/game_object.h"

namespace Vantor::Utils {

// The place where the loop rule lives: a change here reaches the curve methods and
// TweenCurveAndLoop, but not Tween. The object is taken by reference, so a caller must have a live
// object before calling.
Vantor_Tween::Handle Vantor_Tween::Move(engine::GameObject& obj, Vector3 position, float time,
                                        engine::Ease ease, bool loopPingPong, int loopCount) {
  // The tween must exist before it can be configured, because the curve and the loop setting are
  // applied through its handle. The target is a local position, so under a moved parent it is not
  // the world position.
  Handle handle = engine::Tween::MoveLocal(obj, position, time);
  handle.SetEase(ease);
  // Exactly one of the two loop settings is made. With loopPingPong true the count passed on is
  // -1, the endless one, so a call with true and 3 still never ends by itself; with false and 3
  // the move runs three times.
  if (loopPingPong)
    handle.SetLoopPingPong(-1);
  else
    handle.SetLoops(loopCount);
  // The handle is returned after the curve and loops are set, so settings the caller makes through
  // it come later than these.
  return handle;
}

// Sets neither curve nor loops. Routing it through Move would need an explicit loop count, whereas
// here the library's default stays in force.
Vantor_Tween::Handle Vantor_Tween::Tween(engine::GameObject& obj, Vector3 position, float time) {
  return engine::Tween::MoveLocal(obj, position, time);
}

// Meant for a curve chosen by data rather than by code. An unknown number is not reported as an
// error: the move still starts, only with the linear curve. The number, the flag and the count
// convert to one another silently in C++, so their order at the call matters.
Vantor_Tween::Handle Vantor_Tween::TweenCurveAndLoop(engine::GameObject& obj, Vector3 position, float time,
                                                     int easeType, bool loopPingPong, int loopCount) {
  // The library's numbering: every number it does not know is linear.
  return Move(obj, position, time, engine::EaseFromNumber(easeType), loopPingPong, loopCount);
}

// The flag comes before the count here and in the other curve methods. Swapped arguments still
// compile: 3 and true would arrive as loopPingPong true and loopCount 1, which gives an endless
// move.
Vantor_Tween::Handle Vantor_Tween::setEaseLinear(engine::GameObject& obj, Vector3 position, float time,
                                                 bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::Linear, loopPingPong, loopCount);
}

// The standard out-quad curve is 1 - (1 - t)^2: at half the time, three quarters of the way is
// done, so the object arrives slowly.
Vantor_Tween::Handle Vantor_Tween::setEaseOutQuad(engine::GameObject& obj, Vector3 position, float time,
                                                  bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::OutQuad, loopPingPong, loopCount);
}

// The mirror of the out form: t^2 gives a quarter of the way at half the time, so the object
// starts slowly.
Vantor_Tween::Handle Vantor_Tween::setEaseInQuad(engine::GameObject& obj, Vector3 position, float time,
                                                 bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::InQuad, loopPingPong, loopCount);
}

// Joins both halves: slow at either end, and exactly halfway at half the time. At a quarter of the
// time it has gone 2 x 0.25^2 = 0.125 of the way.
Vantor_Tween::Handle Vantor_Tween::setEaseInOutQuad(engine::GameObject& obj, Vector3 position, float time,
                                                    bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::InOutQuad, loopPingPong, loopCount);
}

// A higher power holds the start back longer: 0.5^3 is 0.125 of the way at half the time, against
// 0.25 for the quadratic curve.
Vantor_Tween::Handle Vantor_Tween::setEaseInCubic(engine::GameObject& obj, Vector3 position, float time,
                                                  bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::InCubic, loopPingPong, loopCount);
}

Vantor_Tween::Handle Vantor_Tween::setEaseOutCubic(engine::GameObject& obj, Vector3 position, float time,
                                                   bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::OutCubic, loopPingPong, loopCount);
}

Vantor_Tween::Handle Vantor_Tween::setEaseInOutCubic(engine::GameObject& obj, Vector3 position, float time,
                                                     bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::InOutCubic, loopPingPong, loopCount);
}

// The fourth power: 0.5^4 = 0.0625 of the way at half the time.
Vantor_Tween::Handle Vantor_Tween::setEaseInQuart(engine::GameObject& obj, Vector3 position, float time,
                                                  bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::InQuart, loopPingPong, loopCount);
}

Vantor_Tween::Handle Vantor_Tween::setEaseOutQuart(engine::GameObject& obj, Vector3 position, float time,
                                                   bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::OutQuart, loopPingPong, loopCount);
}

Vantor_Tween::Handle Vantor_Tween::setEaseInOutQuart(engine::GameObject& obj, Vector3 position, float time,
                                                     bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::InOutQuart, loopPingPong, loopCount);
}

// The fifth power, the steepest of the power curves here: 0.5^5 is about 0.031 of the way at half
// the time.
Vantor_Tween::Handle Vantor_Tween::setEaseInQuint(engine::GameObject& obj, Vector3 position, float time,
                                                  bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::InQuint, loopPingPong, loopCount);
}

Vantor_Tween::Handle Vantor_Tween::setEaseOutQuint(engine::GameObject& obj, Vector3 position, float time,
                                                   bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::OutQuint, loopPingPong, loopCount);
}

Vantor_Tween::Handle Vantor_Tween::setEaseInOutQuint(engine::GameObject& obj, Vector3 position, float time,
                                                     bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::InOutQuint, loopPingPong, loopCount);
}

// The gentlest of the standard slow starts: 1 - cos(45 degrees), about 0.29 of the way at half the
// time.
Vantor_Tween::Handle Vantor_Tween::setEaseInSine(engine::GameObject& obj, Vector3 position, float time,
                                                 bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::InSine, loopPingPong, loopCount);
}

Vantor_Tween::Handle Vantor_Tween::setEaseOutSine(engine::GameObject& obj, Vector3 position, float time,
                                                  bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::OutSine, loopPingPong, loopCount);
}

Vantor_Tween::Handle Vantor_Tween::setEaseInOutSine(engine::GameObject& obj, Vector3 position, float time,
                                                    bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::InOutSine, loopPingPong, loopCount);
}

// Standard exponential growth, 2^(10(t - 1)): about 0.031 of the way at half the time, with most
// of the distance left for the end.
Vantor_Tween::Handle Vantor_Tween::setEaseInExpo(engine::GameObject& obj, Vector3 position, float time,
                                                 bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::InExpo, loopPingPong, loopCount);
}

Vantor_Tween::Handle Vantor_Tween::setEaseOutExpo(engine::GameObject& obj, Vector3 position, float time,
                                                  bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::OutExpo, loopPingPong, loopCount);
}

Vantor_Tween::Handle Vantor_Tween::setEaseInOutExpo(engine::GameObject& obj, Vector3 position, float time,
                                                    bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::InOutExpo, loopPingPong, loopCount);
}

// Follows a quarter circle, 1 - sqrt(1 - t^2): about 0.13 of the way at half the time, with a very
// abrupt finish.
Vantor_Tween::Handle Vantor_Tween::setEaseInCirc(engine::GameObject& obj, Vector3 position, float time,
                                                 bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::InCirc, loopPingPong, loopCount);
}

Vantor_Tween::Handle Vantor_Tween::setEaseOutCirc(engine::GameObject& obj, Vector3 position, float time,
                                                  bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::OutCirc, loopPingPong, loopCount);
}

Vantor_Tween::Handle Vantor_Tween::setEaseInOutCirc(engine::GameObject& obj, Vector3 position, float time,
                                                    bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::InOutCirc, loopPingPong, loopCount);
}

Vantor_Tween::Handle Vantor_Tween::setEaseInBounce(engine::GameObject& obj, Vector3 position, float time,
                                                   bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::InBounce, loopPingPong, loopCount);
}

// The standard out form reaches the target early and rebounds from it on the near side, so it does
// not pass the target as the back and elastic curves do.
Vantor_Tween::Handle Vantor_Tween::setEaseOutBounce(engine::GameObject& obj, Vector3 position, float time,
                                                    bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::OutBounce, loopPingPong, loopCount);
}

Vantor_Tween::Handle Vantor_Tween::setEaseInOutBounce(engine::GameObject& obj, Vector3 position, float time,
                                                      bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::InOutBounce, loopPingPong, loopCount);
}

// The standard back curve first draws away from the target, so the object leaves the stretch
// between start and target; allow for that room in the layout.
Vantor_Tween::Handle Vantor_Tween::setEaseInBack(engine::GameObject& obj, Vector3 position, float time,
                                                 bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::InBack, loopPingPong, loopCount);
}

// Here the excursion is at the other end: the object runs past the target and then returns to it.
Vantor_Tween::Handle Vantor_Tween::setEaseOutBack(engine::GameObject& obj, Vector3 position, float time,
                                                  bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::OutBack, loopPingPong, loopCount);
}

Vantor_Tween::Handle Vantor_Tween::setEaseInOutBack(engine::GameObject& obj, Vector3 position, float time,
                                                    bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::InOutBack, loopPingPong, loopCount);
}

Vantor_Tween::Handle Vantor_Tween::setEaseInElastic(engine::GameObject& obj, Vector3 position, float time,
                                                    bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::InElastic, loopPingPong, loopCount);
}

// Swings around the target with shrinking strokes before settling, so positions beyond it are
// normal while the move runs.
Vantor_Tween::Handle Vantor_Tween::setEaseOutElastic(engine::GameObject& obj, Vector3 position, float time,
                                                     bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::OutElastic, loopPingPong, loopCount);
}

Vantor_Tween::Handle Vantor_Tween::setEaseInOutElastic(engine::GameObject& obj, Vector3 position, float time,
                                                       bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::InOutElastic, loopPingPong, loopCount);
}

// Unlike the in and out families, this name does not say which end is eased. The position is still
// handed over as the move's target, and the library's curve decides how the object travels
// relative to it.
Vantor_Tween::Handle Vantor_Tween::setEasePunch(engine::GameObject& obj, Vector3 position, float time,
                                                bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::Punch, loopPingPong, loopCount);
}

Vantor_Tween::Handle Vantor_Tween::setEaseShake(engine::GameObject& obj, Vector3 position, float time,
                                                bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::Shake, loopPingPong, loopCount);
}

Vantor_Tween::Handle Vantor_Tween::setEaseSpring(engine::GameObject& obj, Vector3 position, float time,
                                                 bool loopPingPong, int loopCount) {
  return Move(obj, position, time, engine::Ease::Spring, loopPingPong, loopCount);
}

}  // namespace Vantor::Utils
