#pragma once

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"
#include "toolkit/road/road_chunk_data.h"

namespace engine {
class GameObject;
}

namespace Vantor {

// Builds an endless road from ready-made chunks on a flat grid. A cursor holds where the last
// chunk went and its type; each new chunk moves the cursor past the last one in its exit
// direction (by the last chunk's own footprint), takes a random type whose entry side faces back
// and places a random template of it there, as a child of the generator's object. At its start
// it lays roadChunkSpawnAmount chunks after the chunk of firstRoadChunk (already in the scene at
// the cursor's start, (0, 0, 0) plus spawnOrigin); while enabled it lays one more per chunk-exit
// notification (RoadChunkExitEvent), and one when the key R goes down (a debugging aid).
class RoadGenerator : public engine::Behaviour {
 public:
  using Direction = RoadChunkData::Direction;

  // Every chunk type that may be placed (set in the scene).
  std::vector<std::shared_ptr<const RoadChunkData>> roadsData;
  // Type of the chunk that is already in the scene where the road starts (set in the scene).
  std::shared_ptr<const RoadChunkData> firstRoadChunk;
  // Offset added to every placement.
  engine::Vector3 spawnOrigin{0, 0, 0};
  // Number of chunks placed at start.
  int roadChunkSpawnAmount = 10;
  // Type of the chunk placed last (the cursor's chunk).
  std::shared_ptr<const RoadChunkData> preRoadChunk;
  // The cursor: where the last chunk was placed, before the origin offset.
  engine::Vector3 spawnPosition{0, 0, 0};

  // Adds originDelta to spawnOrigin: every later placement shifts by it (for a moved world
  // origin); the cursor is unchanged.
  void UpdateSpawnOrigin(engine::Vector3 originDelta);
  // Places one chunk: advances the cursor, picks the type and then one of its templates at
  // random (in that order), and builds it at spawnPosition + spawnOrigin, unrotated, under the
  // generator's object. A set-up that offers no type for the required entry side, or a type
  // without templates, is logged as an error and places nothing (the cursor stays).
  void SelectRoadToSpawn();
  // Advances the cursor past preRoadChunk in its exit direction and returns a random type whose
  // entry side faces back (nullptr, cursor unchanged and an error logged, when none does).
  std::shared_ptr<const RoadChunkData> SelectNextRoad();

  // The chunk the last SelectRoadToSpawn built, if it still exists.
  engine::GameObject* lastSpawned() const { return lastSpawned_.get(); }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  // SelectRoadToSpawn; false when nothing could be placed.
  bool Place();
  engine::Ref<engine::GameObject> lastSpawned_;
};

}  // namespace Vantor
