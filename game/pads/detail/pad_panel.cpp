#include "game/pads/detail/pad_panel.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"

namespace pads_detail {

bool IsPlayer(const engine::Collider& other) { return other.CompareTag(kPlayerTag); }

void FadePanel(engine::CanvasGroup* panel, float to) {
  if (!panel) return;
  panel->blocksRaycasts = to > 0;
  engine::Tween::Alpha(*panel, to, kFadeSeconds);
}

void HidePanelNow(engine::CanvasGroup* panel) {
  if (!panel) return;
  engine::Tween::Cancel(panel->gameObject());
  panel->alpha = 0;
  panel->blocksRaycasts = false;
}

void DeactivatePanelObject(engine::CanvasGroup* panel) {
  if (panel) panel->gameObject().SetActive(false);
}

void DisableColliders(const std::vector<engine::Ref<engine::Collider>>& colliders) {
  for (const auto& c : colliders)
    if (c) c->SetEnabled(false);
}

std::string Decimal(long long value) { return std::to_string(value); }

}  // namespace pads_detail
