/*
 * Turns polled input into callbacks: every action hands a lambda to
 * Vantor_FunctionUpdater::Create, which runs it once per frame. The short mouse forms fill in
 * button 0, and button 1 for cancelling, then forward to the full ones. State that must last
 * between frames sits in a shared_ptr captured by value, so it lives as long as the callback. The
 * input actions return false and so run until their updater is destroyed, while the shake returns
 * true once its time is up.
 */
#include "toolkit/utils/vantor_utils.h"

// Mouse and key actions and the camera shake: updaters that watch the input every frame.

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/graphics/camera.h"
#include "engine/input/input.h"
#include "engine/random/random.h"
#include "toolkit/utils/vantor_function_updater.h"

namespace Vantor::Utils {

Vantor_Utils::Updater Vantor_Utils::CreateMouseDraggingAction(std::function<void(Vector3)> onMouseDragging) {
  return CreateMouseDraggingAction(0, std::move(onMouseDragging));
}

Vantor_Utils::Updater Vantor_Utils::CreateMouseDraggingAction(int mouseButton,
                                                              std::function<void(Vector3)> onMouseDragging) {
  // Captured copies are const inside the lambda, so the flag lives behind a pointer, where it
  // stays writable from one frame to the next.
  auto dragging = std::make_shared<bool>(false);
  return Vantor_FunctionUpdater::Create([=] {
    if (engine::Input::GetMouseButtonDown(mouseButton)) {
      *dragging = true;
    } else if (engine::Input::GetMouseButtonUp(mouseButton)) {
      *dragging = false;
    } else if (*dragging && onMouseDragging) {
      onMouseDragging(GetMouseWorldPosition());
    }
    return false;
  });
}

Vantor_Utils::Updater Vantor_Utils::CreateMouseClickFromToAction(
    std::function<void(Vector3, Vector3)> onMouseClickFromTo,
    std::function<void(Vector3, Vector3)> onWaitingForToPosition) {
  return CreateMouseClickFromToAction(0, 1, std::move(onMouseClickFromTo), std::move(onWaitingForToPosition));
}

Vantor_Utils::Updater Vantor_Utils::CreateMouseClickFromToAction(
    int mouseButton, int cancelMouseButton, std::function<void(Vector3, Vector3)> onMouseClickFromTo,
    std::function<void(Vector3, Vector3)> onWaitingForToPosition) {
  struct Picker {
    int state = 0;  // 0: waiting for the first point, 1: for the second
    Vector3 from;
  };
  auto picker = std::make_shared<Picker>();
  return Vantor_FunctionUpdater::Create([=] {
    Picker& p = *picker;
    if (p.state == 1) {
      if (onWaitingForToPosition) onWaitingForToPosition(p.from, GetMouseWorldPosition());
      if (p.state == 1 && engine::Input::GetMouseButtonDown(cancelMouseButton)) p.state = 0;
    }
    // The cancel test above comes before this one, so cancelling also works over the interface. A
    // cancel and a pick in the same frame drop the old point and store a new first one.
    if (!engine::Input::GetMouseButtonDown(mouseButton) || IsPointerOverUI()) return false;
    if (p.state == 0) {
      p.from = GetMouseWorldPosition();
      p.state = 1;
    } else {
      // Resetting first means the picker already waits for a new pair while the callback runs;
      // from stays intact, as only a first press overwrites it.
      p.state = 0;
      if (onMouseClickFromTo) onMouseClickFromTo(p.from, GetMouseWorldPosition());
    }
    return false;
  });
}

Vantor_Utils::Updater Vantor_Utils::CreateMouseClickAction(std::function<void(Vector3)> onMouseClick) {
  return CreateMouseClickAction(0, std::move(onMouseClick));
}

Vantor_Utils::Updater Vantor_Utils::CreateMouseClickAction(int mouseButton,
                                                           std::function<void(Vector3)> onMouseClick) {
  return Vantor_FunctionUpdater::Create([=] {
    if (engine::Input::GetMouseButtonDown(mouseButton) && onMouseClick)
      onMouseClick(GetWorldPositionFromUI());
    return false;
  });
}

Vantor_Utils::Updater Vantor_Utils::CreateKeyCodeAction(engine::KeyCode keyCode,
                                                        std::function<void()> onKeyDown) {
  return Vantor_FunctionUpdater::Create([=] {
    if (engine::Input::GetKeyDown(keyCode) && onKeyDown) onKeyDown();
    return false;
  });
}

Vantor_Utils::Updater Vantor_Utils::ShakeCamera(float intensity, float timer) {
  struct Shake {
    float remaining;
    Vector3 lastOffset;
  };
  auto shake = std::make_shared<Shake>(Shake{timer, Vector3zero});
  return Vantor_FunctionUpdater::Create(
      [=] {
        Shake& s = *shake;
        s.remaining -= engine::Time::unscaledDeltaTime;
        const float x = engine::Random::Range(-1.0f, 1.0f);
        const float y = engine::Random::Range(-1.0f, 1.0f);
        const Vector3 offset = Vector3{x, y, 0}.normalized() * intensity;
        if (engine::Camera* camera = engine::Camera::main()) {
          engine::Transform& t = camera->transform();
          // Taking off the previous offset before adding the new one stops the shake from piling
          // up and keeps movement made by other code in between. With x offsets 0.3 and then -0.2,
          // a camera at 10 goes to 10.3 and then to 9.8.
          t.SetPosition(t.position() - s.lastOffset + offset);
        }
        s.lastOffset = offset;
        // Tested after the move, so even a timer of zero gives one frame of shake.
        return s.remaining <= 0;
      },
      "CAMERA_SHAKE");
}

}  // namespace Vantor::Utils
