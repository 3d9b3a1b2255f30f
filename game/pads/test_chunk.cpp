/*
 * Sells a two-piece chunk: opening a panel refreshes the buy buttons against the balance, and a
 * purchase checks the balance again before it changes the scene, the district state and the money.
 * Purchase and scene event share LiftBarriersAndPanels, so both leave barriers and panels in the
 * same state.
 */
#include "game/pads/test_chunk.h"

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "game/pads/detail/pad_panel.h"
#include "game/progress/character.h"

namespace {

// Null for an index outside the list, so a wrong index never reads past it.
engine::CanvasGroup* PanelAt(const std::vector<engine::Ref<engine::CanvasGroup>>& panels,
                             std::int32_t which) {
  if (which < 0 || which >= static_cast<std::int32_t>(panels.size())) return nullptr;
  return panels[which].get();
}

}  // namespace

void TestChunk::Start() {
  for (const auto& panel : myCanvass) pads_detail::HidePanelNow(panel.get());
}

void TestChunk::LiftBarriersAndPanels() {
  pads_detail::DisableColliders(colBarriers);
  for (const auto& panel : myCanvass) pads_detail::DeactivatePanelObject(panel.get());
}

void TestChunk::MyChunkStatus() {
  if (unlockedChunk.empty() || !unlockedChunk[0] || !unlockedChunk[0]->activeInHierarchy()) return;
  LiftBarriersAndPanels();
  // Comes last because the lifting above still reads this component's lists.
  engine::Destroy(this);
}

void TestChunk::ActivateCanvas(std::int32_t which) {
  if (Character* character = Character::Instance.get())
    for (const auto& button : buyButtons)
      if (button) button->interactable = character->myMoney >= kPrice;
  pads_detail::FadePanel(PanelAt(myCanvass, which), 1);
}

void TestChunk::DeActivateCanvas(std::int32_t which) { pads_detail::FadePanel(PanelAt(myCanvass, which), 0); }

void TestChunk::UnlockedChunk(std::int32_t which) {
  if (which != 0 && which != 1) return;
  Character* character = Character::Instance.get();
  // Nothing has changed yet, so a refusal at 499 leaves pieces, barriers and balance as they were.
  if (!character || character->myMoney < kPrice) return;
  if (which < static_cast<std::int32_t>(unlockedChunk.size()) && unlockedChunk[which])
    unlockedChunk[which]->SetActive(true);
  LiftBarriersAndPanels();
  character->ChunkSave(which == 0 ? whichChunk1 : whichChunk2, 1);
  character->GetMoney(-kPrice);
}
