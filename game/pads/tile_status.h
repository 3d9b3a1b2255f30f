#pragma once

// A group of up to three tile pads (index 0..2). Each tile is a smaller map piece sold at the
// tile price: its zone fades in a panel with the price and a buy button; buying it lifts the
// tile's barriers and opens its district number through ChunkSave.

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/routine/routine.h"

namespace engine {
class Button;
class CanvasGroup;
class Collider;
class GameObject;
class Text;
}  // namespace engine

class TileStatus : public engine::Behaviour {
 public:
  // Number of tiles a group can hold.
  static constexpr int kTiles = 3;
  // Seconds MyChunkStatus waits before it looks at the tiles.
  static constexpr float kStatusDelaySeconds = 0.5f;

  // Set by the scene; indexed by tile.
  std::int32_t connectedTiles1 = 0, connectedTiles2 = 0, connectedTiles3 = 0;  // district numbers
  std::vector<engine::Ref<engine::CanvasGroup>> myCanvas;                      // one panel per tile
  std::vector<engine::Ref<engine::GameObject>> unlockedTiles;  // active once the tile is bought
  std::vector<engine::Ref<engine::Collider>> barriersOne, barriersTwo, barriersThree;
  std::vector<engine::Ref<engine::Button>> buyButtons;
  std::vector<engine::Ref<engine::Text>> coinText;

  // Every panel at opacity 0 at once.
  void Start() override;

  // After 0.5 s: lifts the barriers and hides the panel of every tile already bought (scene
  // event entry point, at scene start or after a map change).
  void MyChunkStatus();
  // The buy buttons usable exactly when the money covers the tile price; every price label
  // shows it; panel which fades in over 0.2 s.
  void ActivateCanvas(std::int32_t which);
  // Panel which fades out over 0.2 s.
  void DeActivateCanvas(std::int32_t which);
  // Buys tile which (0..2) at the tile price (button entry point): its barriers stop blocking,
  // its panel goes, its district opens. Nothing for another index or without the money.
  void UnlockedChunk(std::int32_t which);

 private:
  engine::Routine ChunkStatusAfterDelay();
  const std::vector<engine::Ref<engine::Collider>>* Barriers(std::int32_t which) const;
  std::int32_t ConnectedTile(std::int32_t which) const;
  engine::CanvasGroup* Panel(std::int32_t which) const;
};
