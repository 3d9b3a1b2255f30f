/*
 * Shared helpers for the pads: recognising the player, fading or hiding panels, lifting barriers
 * and showing purchase offers. The pointer helpers skip null, so a pad may leave a panel, button
 * or label unset.
 */
#include "game/pads/detail/pad_panel.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/kit/panel_fade.h"
#include "game/progress/character.h"

namespace pads_detail {

bool IsPlayer(const engine::Collider& other) { return other.CompareTag(kPlayerTag); }

void FadePanel(engine::CanvasGroup* panel, float to) {
  if (panel) game::kit::FadePanel(*panel, to, kFadeSeconds);
}

void HidePanelNow(engine::CanvasGroup* panel) {
  if (panel) game::kit::HidePanelNow(*panel);
}

void DeactivatePanelObject(engine::CanvasGroup* panel) {
  if (panel) panel->gameObject().SetActive(false);
}

void DisableColliders(const std::vector<engine::Ref<engine::Collider>>& colliders) {
  for (const auto& c : colliders)
    if (c) c->SetEnabled(false);
}

std::string Decimal(long long value) { return std::to_string(value); }

// The comparison is strict: a level equal to kMaxLevel can no longer be raised.
bool CanBuyLevel(std::int32_t level) { return level < Character::kMaxLevel; }

void ShowOffer(engine::Button* button, engine::Text* label, std::int64_t money, std::int32_t price,
               std::int32_t level) {
  // Money equal to the price is enough: 100 buys at 100, 99 does not. At the top level the button
  // stays off whatever the money, while the label still shows the price.
  if (button) button->interactable = money >= price && CanBuyLevel(level);
  if (label) label->text = Decimal(price);
}

}  // namespace pads_detail
