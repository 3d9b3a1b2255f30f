#include "toolkit/road/road_chunk_data.h"

#include <string>

namespace Vantor {

const char* ToString(RoadChunkData::Direction direction) {
  switch (direction) {
    case RoadChunkData::Direction::North:
      return "North";
    case RoadChunkData::Direction::East:
      return "East";
    case RoadChunkData::Direction::West:
      return "West";
    case RoadChunkData::Direction::South:
      return "South";
  }
  // Values outside the enumeration can arrive from data; name them by number.
  thread_local std::string other;
  other = "Direction(" + std::to_string(static_cast<int>(direction)) + ")";
  return other.c_str();
}

}  // namespace Vantor
