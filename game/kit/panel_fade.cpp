/*
 * Switches a panel's touch flags immediately and leaves only gradual opacity changes to a tween.
 */
#include "game/kit/panel_fade.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"

namespace game::kit {

engine::TweenHandle FadePanel(engine::CanvasGroup& panel, float to, float seconds) {
  const bool shown = to > 0;
  panel.blocksRaycasts = shown;
  panel.interactable = shown;
  return engine::Tween::Alpha(panel, to, seconds);
}

void HidePanelNow(engine::CanvasGroup& panel) {
  // A fade left running would overwrite the zero alpha set below.
  engine::Tween::Cancel(panel.gameObject());
  panel.alpha = 0;
  panel.blocksRaycasts = false;
  panel.interactable = false;
}

}  // namespace game::kit
