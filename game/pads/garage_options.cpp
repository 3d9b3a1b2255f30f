/*
 * Opens and closes the overlay's upgrade panel as the player enters and leaves the zone. Start
 * looks the overlay up by tag; when it finds none, both trigger handlers do nothing.
 */
#include "game/pads/garage_options.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/overlay/canvas_manager.h"
#include "game/pads/detail/pad_panel.h"

void GarageOptions::Start() {
  if (engine::GameObject* controller = engine::Scene::FindWithTag("GameController"))
    canvasManager = controller->GetComponentInChildren<CanvasManager>();
}

void GarageOptions::OnTriggerEnter(engine::Collider& other) {
  if (pads_detail::IsPlayer(other) && canvasManager) canvasManager->OpenUpgradePanel();
}

void GarageOptions::OnTriggerExit(engine::Collider& other) {
  if (pads_detail::IsPlayer(other) && canvasManager) canvasManager->CloseUpgradePanel();
}
