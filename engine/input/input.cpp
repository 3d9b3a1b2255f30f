/*
 * Keeps the state of keys, mouse, touches and axes in one static State. The Set calls for keys and
 * mouse buttons write only to fed; BeginFrame moves current to previous and fed to current, then
 * advances the axes. Pressed and released are the difference between current and previous, so they
 * hold for exactly one frame. Pointer and touches bypass this latch and change as soon as they are
 * set.
 */
#include "engine/input/input.h"

#include <array>
#include <cmath>
#include <mutex>

namespace engine {

namespace {
constexpr int kKeys = static_cast<int>(KeyCode::Count);

struct State {
  std::array<bool, kKeys> fed{};      // what the front-end / script says now
  std::array<bool, kKeys> current{};  // latched for this frame
  std::array<bool, kKeys> previous{};
  std::array<bool, kKeys> taken{};  // claimed by TakeKeyDown until released
  Vector2 mouse;
  std::vector<Touch> touches;
  float horizontal = 0, vertical = 0;  // smoothed axes
};
State& S() {
  static State s;
  return s;
}
int Index(KeyCode k) { return static_cast<int>(k); }

// Either key of a pair counts once and opposite keys cancel: D with RightArrow gives 1, D with A
// gives 0. Taken keys still count here, because taken is not consulted.
float Raw(const State& s, KeyCode pos1, KeyCode pos2, KeyCode neg1, KeyCode neg2) {
  float v = 0;
  if (s.current[Index(pos1)] || s.current[Index(pos2)]) v += 1;
  if (s.current[Index(neg1)] || s.current[Index(neg2)]) v -= 1;
  return v;
}
float RawHorizontal(const State& s) {
  return Raw(s, KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow);
}
float RawVertical(const State& s) {
  return Raw(s, KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow);
}

// Moves an axis towards its raw value: 3 units per second, snapping through zero on reversal.
float Smooth(float value, float target, float dt) {
  constexpr float kSensitivity = 3, kGravity = 3;
  // On reversal the old motion is dropped first: from 0.9 towards -1 with a step of 0.3 the result
  // is -0.3, not 0.6.
  if (target != 0 && value != 0 && (target > 0) != (value > 0)) value = 0;
  float rate = target != 0 ? kSensitivity : kGravity;
  float step = rate * dt;
  // Ends on the target instead of overshooting. With dt 0.1 the step is 0.3, so a held key gives
  // 0.3, 0.6, 0.9, then 1.
  if (std::fabs(target - value) <= step) return target;
  return value + (target > value ? step : -step);
}
}  // namespace

bool Input::GetKey(KeyCode k) { return S().current[Index(k)] && !S().taken[Index(k)]; }
bool Input::GetKeyDown(KeyCode k) {
  return S().current[Index(k)] && !S().previous[Index(k)] && !S().taken[Index(k)];
}
bool Input::GetKeyUp(KeyCode k) {
  return !S().current[Index(k)] && S().previous[Index(k)] && !S().taken[Index(k)];
}
// Once taken is set, GetKeyDown is false for this key, so a second caller in the same frame gets
// false.
bool Input::TakeKeyDown(KeyCode k) {
  if (!GetKeyDown(k)) return false;
  S().taken[Index(k)] = true;
  return true;
}

float Input::GetAxis(const std::string& axis) {
  if (axis == "Horizontal") return S().horizontal;
  if (axis == "Vertical") return S().vertical;
  return 0;
}

float Input::GetAxisRaw(const std::string& axis) {
  if (axis == "Horizontal") return RawHorizontal(S());
  if (axis == "Vertical") return RawVertical(S());
  return 0;
}

// Every button number other than 0 and 1 maps to Mouse2.
static KeyCode MouseKey(int button) {
  return button == 0 ? KeyCode::Mouse0 : (button == 1 ? KeyCode::Mouse1 : KeyCode::Mouse2);
}
bool Input::GetMouseButton(int b) { return GetKey(MouseKey(b)); }
bool Input::GetMouseButtonDown(int b) { return GetKeyDown(MouseKey(b)); }
bool Input::GetMouseButtonUp(int b) { return GetKeyUp(MouseKey(b)); }
Vector2 Input::mousePosition() { return S().mouse; }
int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int i) { return i >= 0 && i < touchCount() ? S().touches[i] : Touch{}; }
// Mouse buttons are stored among the keys, so they count too, and so do taken keys.
bool Input::anyKey() {
  for (bool b : S().current)
    if (b) return true;
  return false;
}

// Only the value standing at the next BeginFrame is seen; a press and release between two frames
// leaves no trace.
void Input::SetKey(KeyCode k, bool down) { S().fed[Index(k)] = down; }
void Input::SetMouseButton(int b, bool down) { SetKey(MouseKey(b), down); }
void Input::SetMousePosition(Vector2 p) { S().mouse = p; }
void Input::SetTouches(std::vector<Touch> t) { S().touches = std::move(t); }
// Held keys report GetKeyUp after the next BeginFrame, as with a normal release; pointer and
// touches stay as they are.
void Input::ReleaseAll() { S().fed.fill(false); }

void Input::BeginFrame(float dt) {
  State& s = S();
  // Must come before current is overwritten, or no key would ever differ between the two frames.
  s.previous = s.current;
  s.current = s.fed;
  // A taken key stays hidden through the frame of its release, and is free again after it.
  for (int k = 0; k < kKeys; ++k)
    if (!s.previous[k]) s.taken[k] = false;
  s.horizontal = Smooth(s.horizontal, RawHorizontal(s), dt);
  s.vertical = Smooth(s.vertical, RawVertical(s), dt);
}

void Input::Reset() { S() = State{}; }

}  // namespace engine
