#pragma once

// One-call moves of an object's local position on the engine's tween library, with a named
// easing curve and a loop setting.

#include "engine/math/vector3.h"
#include "engine/tween/tween.h"

namespace engine {
class GameObject;
}

namespace Vantor::Utils {

class Vantor_Tween {
 public:
  using Vector3 = engine::Vector3;
  using Handle = engine::TweenHandle;

  // Moves obj's local position to position over time seconds with the library's default curve
  // (linear).
  static Handle Tween(engine::GameObject& obj, Vector3 position, float time);
  // The same move with the curve of an ease-type number (the library's numbering; any number
  // it does not know is linear). loopPingPong: back and forth without end (loopCount ignored);
  // otherwise the move runs loopCount times.
  static Handle TweenCurveAndLoop(engine::GameObject& obj, Vector3 position, float time, int easeType,
                                  bool loopPingPong, int loopCount);

  // One operation per curve, with the same loop rule.
  static Handle setEaseLinear(engine::GameObject& obj, Vector3 position, float time, bool loopPingPong,
                              int loopCount);
  static Handle setEaseOutQuad(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseInQuad(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseInOutQuad(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseInCubic(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseOutCubic(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseInOutCubic(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseInQuart(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseOutQuart(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseInOutQuart(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseInQuint(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseOutQuint(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseInOutQuint(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseInSine(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseOutSine(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseInOutSine(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseInExpo(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseOutExpo(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseInOutExpo(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseInCirc(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseOutCirc(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseInOutCirc(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseInBounce(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseOutBounce(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseInOutBounce(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseInBack(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseOutBack(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseInOutBack(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseInElastic(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseOutElastic(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseInOutElastic(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEasePunch(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseShake(engine::GameObject&, Vector3, float, bool, int);
  static Handle setEaseSpring(engine::GameObject&, Vector3, float, bool, int);

  // The move with a curve of the library (the common step of the operations above).
  static Handle Move(engine::GameObject& obj, Vector3 position, float time, engine::Ease ease,
                     bool loopPingPong, int loopCount);
};

}  // namespace Vantor::Utils
