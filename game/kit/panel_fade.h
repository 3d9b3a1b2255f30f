#pragma once

// The one rule for the game's panels (canvas groups faded in and out): a panel takes touches
// exactly while it is shown. Touches follow the target at once, so a panel fading out never
// takes a press meant for what is behind it, and one fading in takes presses as it appears.

#include "engine/tween/tween.h"

namespace engine {
class CanvasGroup;
}

namespace game::kit {

// Fades panel to opacity `to` (0 or 1) over seconds; it takes touches (and its buttons work)
// exactly when `to` is above 0.
engine::TweenHandle FadePanel(engine::CanvasGroup& panel, float to, float seconds);
// Hides panel at once: any fade stopped, opacity 0, no touches.
void HidePanelNow(engine::CanvasGroup& panel);

}  // namespace game::kit
