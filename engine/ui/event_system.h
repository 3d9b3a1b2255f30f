#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/subsystem.h"
#include "engine/math/vector2.h"
#include "engine/ui/pointer_event.h"

namespace engine {

class GameObject;

// Turns pointers (the mouse, touches, injected pointers) into interface events, once per frame
// after LateUpdate. Each pointer is hit-tested in screen pixels against the raycast targets of
// the root canvases: the highest sorting order first, inside a canvas front to back (children
// over parents, later siblings over earlier), skipping what a canvas group with blocksRaycasts
// off covers. An event goes to the first object, from the hit object up its parents, with an
// enabled component implementing the handler:
//   press: enter (if not yet over it), down; the pressed object is the down handler, else the
//     click handler; the drag target is the drag handler.
//   hold and move: after dragThreshold pixels from the press, begin-drag and then drag on the
//     drag target (a press elsewhere than the drag target then gets its up and loses its click).
//   release: up on the pressed object; click on it when the click handler under the release is
//     the same object; when dragging, drop under the release and end-drag on the drag target.
// The mouse also reports enter / exit while it moves unpressed. Exceptions thrown by handlers
// are logged and do not stop the frame.
class EventSystem : public Subsystem {
 public:
  static constexpr int kMousePointerId = -1;

  // Pixels a held pointer moves before a drag begins.
  float dragThreshold = 10;
  // Read the mouse (button 0) and touches from engine::Input. Touches, when present, replace the mouse.
  bool readInput = true;

  // The event system of the running runtime (made on first use).
  static EventSystem& current();

  // Sets an injected pointer's state (tests, autoplay): held down at the position until it is
  // injected with down false. Changes queue up, so a press and a release before one frame
  // still make a click. Injected ids are separate from touch finger ids.
  void InjectPointer(int pointerId, Vector2 screenPosition, bool down);

  // The topmost raycast target under a screen point, or nullptr.
  GameObject* Raycast(Vector2 screenPosition) const;
  // Every raycast target under a screen point, front to back.
  std::vector<GameObject*> RaycastAll(Vector2 screenPosition) const;
  // True when the pointer (an injected id, a finger id, or kMousePointerId) was over a raycast
  // target at the last processing.
  bool IsPointerOverGameObject(int pointerId = kMousePointerId) const;

  void OnInterface() override;

 private:
  enum class Source { Injected, Touch, Mouse };
  struct Pointer {
    Source source;
    int id;
    bool down = false;
    bool seen = false;
    PointerEventData data;
    Ref<GameObject> press, drag, hover, hit;
  };
  struct Injection {
    int id;
    Vector2 position;
    bool down;
  };
  Pointer& Get(Source source, int id, Vector2 position);
  void Process(Pointer& p, Vector2 position, bool down);
  void Press(Pointer& p, GameObject* hit);
  void Move(Pointer& p);
  void Release(Pointer& p, GameObject* hit);
  void Hover(Pointer& p, GameObject* hit);
  void Fill(Pointer& p);

  std::vector<Pointer> pointers_;
  std::vector<Injection> injections_;
};

}  // namespace engine
