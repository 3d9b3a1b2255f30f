/*
 * Polls for a left press each frame and casts a single ray through the pointer. The cheap tests
 * come first, so a frame without a press or a callback costs no ray.
 */
#include "toolkit/utils/vantor_button_sprite.h"

#include "engine/core/game_object.h"
#include "engine/graphics/camera.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "toolkit/utils/vantor_utils.h"

namespace Vantor::Utils {

void Vantor_ButtonSprite::Update() {
  if (!ClickFunc || !engine::Input::GetMouseButtonDown(0)) return;
  engine::Camera* camera = engine::Camera::main();
  if (!camera || Vantor_Utils::IsPointerOverUI()) return;
  engine::Vector2 mouse = engine::Input::mousePosition();
  engine::Ray ray = camera->ScreenPointToRay({mouse.x, mouse.y, 0});
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, engine::Physics::kMaxRayLength,
                                engine::Physics::AllLayers, engine::QueryTriggerInteraction::Collide))
    return;
  // The collider must sit on this very object; a nearer one on another object blocks the click.
  if (hit.collider && &hit.collider->gameObject() == &gameObject()) ClickFunc();
}

}  // namespace Vantor::Utils
