#pragma once

// A hidden developer panel for testing the SDK on a device. It stays invisible until the tester
// draws the unlock path through the screen corners in one continuous touch (or drag of the left
// mouse button); then it shows a grid of buttons for ads, analytics and crash-report test calls.
// Once initialised it writes every SDK event to the engine log. Key A toggles it too.
//
// Main thread only. Created by the SDK under its object when the remote configuration switches it
// on; a second overlay destroys itself.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/event/event.h"
#include "engine/math/vector2.h"

namespace engine {
class GameObject;
}

namespace Talvex::Zeph {

class TesterGUI : public engine::Behaviour {
 public:
  enum class ScreenCorner { TopLeft = 0, BottomLeft = 1, TopRight = 2, BottomRight = 3, None = 4 };
  static constexpr const char* kTopLeft = "TL";
  static constexpr const char* kTopRight = "TR";
  static constexpr const char* kBottomLeft = "BL";
  static constexpr const char* kBottomRight = "BR";

  static inline TesterGUI* Instance = nullptr;

  // Touch tracking and drawing are active.
  bool EnableGUI = true;
  // The unlock path: corner codes separated by ";" ("UL", "DL", "DR", "UR" are accepted for TL,
  // BL, BR, TR). The default: bottom-left, then bottom-right, top-right, top-left, bottom-right.
  std::string Sequence = "BL;BR;TR;TL;BR;";
  // A corner region's size as a fraction of the screen's width and height.
  float CornerSize = 0.2f;

  // The inner limits of the corner regions, in screen pixels (origin bottom left).
  engine::Vector2 vTopLeft, vBottomLeft, vTopRight, vBottomRight;
  ScreenCorner lastCorner = ScreenCorner::None;
  bool Hidden = true;
  // The orientation last seen: true when the screen is wider than high.
  bool orientation = false;
  std::vector<std::string> sequenceArray;
  std::vector<std::string> inputSequence;
  bool initialized = false;

  // Shows the panel (and subscribes the event log); hides it.
  void ShowTesterGUI();
  void HideTesterGUI();
  // Recomputes the corner regions after two frames (a rotated or resized screen).
  void RecalculateScreen();
  static void RecalculateScreenSize();
  // Once per overlay: subscribes the SDK event log lines ("TestZephSDK :: <event>").
  void Initialize();
  // Hands a test exception to the main thread's uncaught-exception handler through the native
  // bridge, so the crash-reporting service records a test crash.
  void CrashTest();

  // Upper-cases the path, ends it with ";" and maps the alternative codes to the standard ones.
  static std::string NormalizeSequence(std::string sequence);
  // The corner region of a screen point, by the regions' current limits.
  ScreenCorner GetCorner(engine::Vector2 point) const;
  // Whether the panel is drawn now.
  bool isDrawn() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void CalculateCorners();
  void ResetTracking();
  void Track(engine::Vector2 position);
  void CheckSequence();
  void SetDrawing(bool on);
  void SubscribeEventLog();
  void UnsubscribeEventLog();
  void BuildPanel();
  engine::Routine Recalculate();

  bool drawing_ = false;
  engine::Ref<engine::GameObject> panel_;
  std::vector<std::pair<engine::Event<>*, engine::Event<>::Subscription>> logSubscriptions_;
};

}  // namespace Talvex::Zeph
