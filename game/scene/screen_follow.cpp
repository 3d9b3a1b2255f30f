/*
 * Remembers where each child rests at start, then re-places it every late update from the target's
 * screen position.
 */
#include "game/scene/screen_follow.h"

#include "engine/core/game_object.h"
#include "engine/graphics/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_space.h"

namespace game {

// Children added after this runs, or without a RectTransform, are not moved.
void ScreenFollow::Start() {
  for (engine::Transform* child : transform().children())
    if (auto* rt = child->gameObject().GetComponent<engine::RectTransform>())
      bases_.emplace_back(child, rt->anchoredPosition());
}

void ScreenFollow::LateUpdate() {
  engine::Camera* cam = engine::Camera::main();
  auto* canvas = GetComponent<engine::Canvas>();
  if (!cam || !canvas || !target) return;
  engine::Vector3 s = cam->WorldToScreenPoint(target->position() + worldOffset);
  engine::Vector2 screen = engine::ScreenSpace::screenSize();
  float scale = canvas->scaleFactor();
  // Pixels from the screen's centre become canvas units: on a 1080-wide screen at scale 2, s.x =
  // 740 gives (740 - 540) / 2 = 100.
  engine::Vector2 shift{(s.x - screen.x / 2) / scale, (s.y - screen.y / 2) / scale};
  // Adding to the stored base, not the current position, keeps shifts from piling up.
  for (auto& [child, base] : bases_)
    if (child)
      if (auto* rt = child->gameObject().GetComponent<engine::RectTransform>())
        rt->SetAnchoredPosition(base + shift + canvasOffset);
}

}  // namespace game
