/*
 * Turns a trigger contact into one debug popup and one tween, keeping no state between contacts;
 * colliders with another tag are ignored, and an unset gateTop skips just the tween.
 */
#include "toolkit/tween/use_my_library.h"

#include "engine/core/game_object.h"
#include "engine/graphics/color.h"
#include "engine/physics/collider.h"
#include "toolkit/tween/vantor_tween.h"
#include "toolkit/utils/vantor_debug.h"

namespace Vantor {

void UseMyLibrary::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Trigger")) return;
  Vantor_Debug::TextPopup("This is test", transform().position(), transform().rotation(), 20,
                          engine::Color::white(), 1);
  if (gateTop) Utils::Vantor_Tween::TweenCurveAndLoop(*gateTop, engine::Vector3::up() * 10, 1, 4, true, 1);
}

}  // namespace Vantor
