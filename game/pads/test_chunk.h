#pragma once

// A two-piece map chunk at the fixed price of 500: buying either piece opens it (and its
// district number through ChunkSave), lifts every barrier and removes both panels.

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class CanvasGroup;
class Collider;
class GameObject;
}  // namespace engine

class TestChunk : public engine::Behaviour {
 public:
  // The fixed price of a piece.
  static constexpr std::int32_t kPrice = 500;

  // Set by the scene.
  std::int32_t whichChunk1 = 0, whichChunk2 = 0;  // district numbers of pieces 0 and 1
  std::vector<engine::Ref<engine::Collider>> colBarriers;
  std::vector<engine::Ref<engine::CanvasGroup>> myCanvass;
  std::vector<engine::Ref<engine::GameObject>> unlockedChunk;
  std::vector<engine::Ref<engine::Button>> buyButtons;

  // Every panel at opacity 0 at once.
  void Start() override;

  // When the first piece is already open: barriers off, panels gone, this component removed
  // (scene event entry point).
  void MyChunkStatus();
  // The buy buttons usable exactly when the money covers 500; panel which fades in over 0.2 s.
  void ActivateCanvas(std::int32_t which);
  // Panel which fades out over 0.2 s.
  void DeActivateCanvas(std::int32_t which);
  // Buys piece which (0 or 1) for 500 (button entry point). Nothing for another index or
  // without the money.
  void UnlockedChunk(std::int32_t which);

 private:
  void LiftBarriersAndPanels();
};
