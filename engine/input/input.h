#pragma once

#include <string>
#include <vector>

#include "engine/input/key_code.h"
#include "engine/math/vector2.h"

namespace engine {

struct Touch {
  int fingerId = 0;
  Vector2 position;
  enum class Phase { Began, Moved, Stationary, Ended, Canceled } phase = Phase::Began;
};

// Keys, axes, pointer and touches of the current frame. Fed by the window front-end or by
// scripted input (tests, autoplay) through the Set* calls; the frame loop latches it once per frame.
class Input {
 public:
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);  // pressed this frame
  static bool GetKeyUp(KeyCode key);    // released this frame
  // "Horizontal" (A/D, arrows) and "Vertical" (W/S, arrows): smoothed in [-1, 1].
  static float GetAxis(const std::string& axis);
  // The same without smoothing: -1, 0 or 1.
  static float GetAxisRaw(const std::string& axis);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Pointer position in screen pixels, origin bottom left.
  static Vector2 mousePosition();
  static int touchCount();
  static Touch GetTouch(int index);
  static bool anyKey();
  // Claims a key that went down this frame for the caller (a modal dialog taking Escape before
  // the game): true when it did, and from then on GetKey, GetKeyDown and GetKeyUp report nothing
  // of that key until it has been released. False when the key did not go down this frame or
  // was taken already.
  static bool TakeKeyDown(KeyCode key);

  // Feeding (front-end, scripted input).
  static void SetKey(KeyCode key, bool down);
  static void SetMouseButton(int button, bool down);
  static void SetMousePosition(Vector2 screenPosition);
  static void SetTouches(std::vector<Touch> touches);
  static void ReleaseAll();
  // Latches this frame's state and advances the smoothed axes (called by the frame loop).
  static void BeginFrame(float deltaTime);
  static void Reset();
};

}  // namespace engine
