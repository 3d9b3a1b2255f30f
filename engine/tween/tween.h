#pragma once

#include <functional>

#include "engine/graphics/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/tween/ease.h"

namespace engine {

class CanvasGroup;
class GameObject;
class Graphic;
class RectTransform;

// A running tween, set up in a chain right after it is made:
//   Tween::Alpha(panel, 1, 0.2f).SetEase(Ease::OutQuad).SetOnComplete([] { ... });
// Harmless once the tween has ended (the setters then do nothing).
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(int id) : id_(id) {}

  int id() const { return id_; }
  // Running or waiting for its delay.
  bool IsAlive() const;

  TweenHandle& SetEase(Ease ease);
  // The curve by its ease-type number (see EaseFromNumber; unknown numbers are linear).
  TweenHandle& SetEase(int easeNumber);
  // Seconds to wait before starting (from when the tween was made). The start value is read
  // when the wait ends.
  TweenHandle& SetDelay(float seconds);
  // Passes to run: 1 (the default) runs once, -1 (any negative) forever; 0 counts as 1.
  TweenHandle& SetLoops(int count);
  // Every second pass runs backwards (end to start), so two passes go there and back.
  TweenHandle& SetPingPong(bool on = true);
  // Ping-pong for count passes (-1: back and forth without end).
  TweenHandle& SetLoopPingPong(int count = -1);
  // Runs on real time, unaffected by Time::timeScale.
  TweenHandle& SetIgnoreTimeScale(bool on = true);
  // Called once when the last pass ends (not when cancelled or when the target is destroyed).
  TweenHandle& SetOnComplete(std::function<void()> fn);
  // Called after every step with the eased blend of the pass (0 start .. 1 end; may overshoot).
  TweenHandle& SetOnUpdate(std::function<void(float)> fn);

  // Stops it where it is, without callbacks.
  void Cancel() const;
  // Jumps to the final value and calls the completion callback.
  void Complete() const;

 private:
  int id_ = 0;
};

// The tween library: animates a value of an object over time with an easing curve, in game
// time unless told otherwise. The default curve is Ease::Linear. A tween reads its start value
// when it starts (after its delay), writes exactly its end value when it ends, and ends silently
// (no callback) when its target is destroyed. Tweens on an object are found and cancelled by
// that object; later tweens on the same value win while both run.
class Tween {
 public:
  // Opacity of a canvas group.
  static TweenHandle Alpha(CanvasGroup& group, float to, float seconds);
  // Opacity (the colour's alpha) of an image or text.
  static TweenHandle Alpha(Graphic& graphic, float to, float seconds);
  // The colour of an image or text.
  static TweenHandle Color(Graphic& graphic, engine::Color to, float seconds);
  // Local position, all axes or one.
  static TweenHandle MoveLocal(GameObject& object, Vector3 to, float seconds);
  static TweenHandle MoveLocalX(GameObject& object, float to, float seconds);
  static TweenHandle MoveLocalY(GameObject& object, float to, float seconds);
  static TweenHandle MoveLocalZ(GameObject& object, float to, float seconds);
  // World position.
  static TweenHandle Move(GameObject& object, Vector3 to, float seconds);
  // Anchored position of an interface element (canvas units).
  static TweenHandle MoveAnchored(RectTransform& rect, Vector2 to, float seconds);
  // Local scale.
  static TweenHandle Scale(GameObject& object, Vector3 to, float seconds);
  // Local rotation to Euler angles in degrees, each axis the short way round.
  static TweenHandle RotateLocal(GameObject& object, Vector3 eulerDegrees, float seconds);
  // Turns by degrees about a local axis (any amount, e.g. 360 for a full turn).
  static TweenHandle RotateAround(GameObject& object, Vector3 axis, float degrees, float seconds);
  // Calls onValue with a value going from..to after every step. With an owner, it ends
  // silently when the owner is destroyed and is cancelled with it.
  static TweenHandle Value(float from, float to, float seconds, std::function<void(float)> onValue,
                           GameObject* owner = nullptr);
  // Calls fn once after seconds (an owner as for Value).
  static TweenHandle DelayedCall(float seconds, std::function<void()> fn, GameObject* owner = nullptr);

  // Stops the tween where it is (no callbacks). False when it was not running.
  static bool Cancel(int id);
  // Stops every tween of the object (of its components too); returns how many.
  static int Cancel(const GameObject& object);
  // Jumps to the final value and calls the completion callback.
  static bool Complete(int id);
  static void CancelAll();
  // True while a tween of the object runs or waits for its delay.
  static bool IsTweening(const GameObject& object);
  static bool IsTweening(int id);
};

}  // namespace engine
