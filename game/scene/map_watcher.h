#pragma once

#include <array>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

class TileStatus;
class TestChunk;

namespace game {

// Runs the tile pads' and the fixed chunk's MyChunkStatus at scene start and whenever a
// district opens, so their barriers and offers follow the map.
class MapWatcher : public engine::Behaviour {
 public:
  engine::Ref<TileStatus> tiles;
  engine::Ref<TestChunk> chunk;

  void Start() override;
  void Update() override;

 private:
  void Refresh();
  std::array<int, 5> last_{};
};

}  // namespace game
