/*
 * Sells map tiles at the current tile price: a zone opens one tile's panel, which refreshes prices
 * and buttons for the whole group, and a button then buys by index. A purchase reads price and
 * balance afresh and opens the connected district through Character. A separate delayed pass
 * clears barriers and panels of tiles whose pieces are already active.
 */
#include "game/pads/tile_status.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/pads/detail/pad_panel.h"
#include "game/progress/character.h"

void TileStatus::Start() {
  for (const auto& panel : myCanvas) pads_detail::HidePanelNow(panel.get());
}

// Null for an index outside 0 to 2; UnlockedChunk relies on this as its index check.
const std::vector<engine::Ref<engine::Collider>>* TileStatus::Barriers(std::int32_t which) const {
  switch (which) {
    case 0:
      return &barriersOne;
    case 1:
      return &barriersTwo;
    case 2:
      return &barriersThree;
    default:
      return nullptr;
  }
}

// Any index other than 0 or 1 gets the third tile's district, so the caller must check the index
// first.
std::int32_t TileStatus::ConnectedTile(std::int32_t which) const {
  switch (which) {
    case 0:
      return connectedTiles1;
    case 1:
      return connectedTiles2;
    default:
      return connectedTiles3;
  }
}

engine::CanvasGroup* TileStatus::Panel(std::int32_t which) const {
  if (which < 0 || which >= static_cast<std::int32_t>(myCanvas.size())) return nullptr;
  return myCanvas[which].get();
}

void TileStatus::MyChunkStatus() { StartCoroutine(ChunkStatusAfterDelay()); }

engine::Routine TileStatus::ChunkStatusAfterDelay() {
  co_await engine::WaitForSeconds{kStatusDelaySeconds};
  for (std::int32_t i = 0; i < kTiles; ++i) {
    if (i >= static_cast<std::int32_t>(unlockedTiles.size())) break;
    engine::GameObject* tile = unlockedTiles[i].get();
    if (!tile || !tile->activeInHierarchy()) continue;
    // Barriers returns null past index 2, so this dereference holds only while kTiles is at most
    // 3.
    for (const auto& barrier : *Barriers(i)) {
      if (!barrier) continue;
      barrier->SetEnabled(false);
      barrier->gameObject().SetActive(false);
    }
    pads_detail::DeactivatePanelObject(Panel(i));
  }
}

void TileStatus::ActivateCanvas(std::int32_t which) {
  if (Character* character = Character::Instance.get()) {
    const std::int32_t price = character->TilePrice();
    for (const auto& button : buyButtons)
      if (button) button->interactable = character->myMoney >= price;
    for (const auto& label : coinText)
      if (label) label->text = pads_detail::Decimal(price);
  }
  pads_detail::FadePanel(Panel(which), 1);
}

void TileStatus::DeActivateCanvas(std::int32_t which) { pads_detail::FadePanel(Panel(which), 0); }

void TileStatus::UnlockedChunk(std::int32_t which) {
  const auto* barriers = Barriers(which);
  Character* character = Character::Instance.get();
  if (!barriers || !character) return;
  // Read once, before ChunkSave, so the amount checked is also the amount paid.
  const std::int32_t price = character->TilePrice();
  // The buttons are usable only when the price is covered; a stale button must not buy on credit.
  if (character->myMoney < price) return;
  pads_detail::DisableColliders(*barriers);
  pads_detail::DeactivatePanelObject(Panel(which));
  character->ChunkSave(ConnectedTile(which), 1);
  // A negative amount takes money away: at a price of 100, a balance of 100 ends at 0.
  character->GetMoney(-static_cast<std::int64_t>(price));
}
