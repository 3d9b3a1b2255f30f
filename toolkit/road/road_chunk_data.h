#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/math/vector2.h"

namespace Vantor {

// A chunk type of the endless road (a data asset the scene owns and shares): its footprint, the
// templates that build it and the sides where the road enters and leaves it.
struct RoadChunkData {
  // A side of a chunk on the flat grid: North is +z, East +x, West -x, South -z.
  enum class Direction : std::int32_t { North = 0, East = 1, West = 2, South = 3 };

  // Footprint in world units: x along the world x axis, y along the world z axis.
  engine::Vector2 roadChunkSize{10, 10};
  // Interchangeable templates of this chunk type; each builds one chunk around its own origin.
  std::vector<engine::Prefab> roadChunks;
  // Side on which the road enters the chunk.
  Direction entryRoadDir = Direction::North;
  // Side on which the road leaves the chunk.
  Direction exitRoadDir = Direction::North;
};

// The name of a side ("North", "East", "West", "South"; "Direction(<n>)" for any other value).
const char* ToString(RoadChunkData::Direction direction);

}  // namespace Vantor
