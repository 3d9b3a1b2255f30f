/*
 * Chains road chunks one after another, each placed from the state the last one left: the cursor
 * and the last chunk's type. Start, the chunk-exit event and the key all end in Place, which lets
 * SelectNextRoad move the cursor and pick a type, then records that type and builds the chunk.
 * Start must seed preRoadChunk before the first placement, because without it no exit direction is
 * known.
 */
#include "toolkit/road/road_generator.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/input/input.h"
#include "engine/input/key_code.h"
#include "engine/math/quaternion.h"
#include "engine/random/random.h"
#include "toolkit/road/road_chunk_exit.h"

namespace Vantor {

void RoadGenerator::UpdateSpawnOrigin(engine::Vector3 originDelta) { spawnOrigin += originDelta; }

std::shared_ptr<const RoadChunkData> RoadGenerator::SelectNextRoad() {
  if (!preRoadChunk) {
    engine::Debug::LogError("RoadGenerator: no previous chunk type (firstRoadChunk is not set)");
    return nullptr;
  }
  const RoadChunkData& previous = *preRoadChunk;
  // Works on a copy, so a failed search leaves spawnPosition as it was.
  engine::Vector3 cursor = spawnPosition;
  Direction required = Direction::North;
  // The footprint's y is its depth along world z. A 6 x 8 chunk at (20, 0, 0) that exits north
  // moves the cursor to (20, 0, 8) and requires a type entered from the south.
  switch (previous.exitRoadDir) {
    case Direction::North:
      cursor.z += previous.roadChunkSize.y;
      required = Direction::South;
      break;
    case Direction::East:
      cursor.x += previous.roadChunkSize.x;
      required = Direction::West;
      break;
    case Direction::West:
      cursor.x -= previous.roadChunkSize.x;
      required = Direction::East;
      break;
    case Direction::South:
      cursor.z -= previous.roadChunkSize.y;
      required = Direction::North;
      break;
  }

  std::vector<std::shared_ptr<const RoadChunkData>> candidates;
  for (const auto& data : roadsData)
    if (data && data->entryRoadDir == required) candidates.push_back(data);
  if (candidates.empty()) {
    // The chunk set cannot continue the road; placing nothing keeps the road consistent.
    engine::Debug::LogError(std::string("RoadGenerator: no chunk type enters from ") + ToString(required));
    return nullptr;
  }
  spawnPosition = cursor;
  return candidates[engine::Random::Range(0, static_cast<int>(candidates.size()))];
}

void RoadGenerator::SelectRoadToSpawn() { Place(); }

bool RoadGenerator::Place() {
  // SelectNextRoad has already moved the cursor when the template check fails, so the old value is
  // kept to put back.
  const engine::Vector3 cursorBefore = spawnPosition;
  std::shared_ptr<const RoadChunkData> next = SelectNextRoad();
  if (!next) return false;
  if (next->roadChunks.empty()) {
    engine::Debug::LogError("RoadGenerator: a chunk type has no templates");
    spawnPosition = cursorBefore;
    return false;
  }
  const engine::Prefab& chunk =
      next->roadChunks[engine::Random::Range(0, static_cast<int>(next->roadChunks.size()))];
  // Recorded only once a template is chosen; after a failure the next attempt starts from the same
  // chunk.
  preRoadChunk = next;
  lastSpawned_ =
      &engine::Instantiate(chunk, spawnPosition + spawnOrigin, engine::Quaternion::identity(), &transform());
  return true;
}

void RoadGenerator::OnEnable() { RoadChunkExitEvent().Subscribe(this, &RoadGenerator::SelectRoadToSpawn); }

void RoadGenerator::OnDisable() { RoadChunkExitEvent().Unsubscribe(this, &RoadGenerator::SelectRoadToSpawn); }

void RoadGenerator::Start() {
  preRoadChunk = firstRoadChunk;
  // A broken chunk set fails the same way every time: report it once, not once per chunk.
  for (int i = 0; i < roadChunkSpawnAmount; ++i)
    if (!Place()) break;
}

void RoadGenerator::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::R)) SelectRoadToSpawn();
}

}  // namespace Vantor
