#pragma once

// What the pads share: the player test of their zones and the 0.2 s panel fades.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace engine {
class Button;
class CanvasGroup;
class Collider;
class Component;
class Text;
}  // namespace engine

namespace pads_detail {

inline constexpr float kFadeSeconds = 0.2f;
inline constexpr const char* kPlayerTag = "Player";

// True for the player's bus.
bool IsPlayer(const engine::Collider& other);
// Fades the panel to opacity to (0 or 1) over 0.2 s; it takes touches only while shown
// (game::kit::FadePanel).
void FadePanel(engine::CanvasGroup* panel, float to);
// Sets the panel's opacity to 0 at once and lets touches through.
void HidePanelNow(engine::CanvasGroup* panel);
// Deactivates the object of the panel, where it exists.
void DeactivatePanelObject(engine::CanvasGroup* panel);
// Disables every collider of the list that still exists.
void DisableColliders(const std::vector<engine::Ref<engine::Collider>>& colliders);
// An upgrade pad's offer: the button usable when money covers price and a level below the top
// one can still be bought; the label shows the price.
void ShowOffer(engine::Button* button, engine::Text* label, std::int64_t money, std::int32_t price,
               std::int32_t level);
// True when one more level can be bought from level (below 10).
bool CanBuyLevel(std::int32_t level);
// The decimal text of value.
std::string Decimal(long long value);

}  // namespace pads_detail
