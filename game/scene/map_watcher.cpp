/*
 * Compares the five city flags with the last seen copy on every update and refreshes both offers
 * only when one differs, besides once at start.
 */
#include "game/scene/map_watcher.h"

#include "engine/core/game_object.h"
#include "game/pads/test_chunk.h"
#include "game/pads/tile_status.h"
#include "game/progress/character.h"

namespace game {

namespace {
std::array<int, 5> Flags() {
  Character* c = Character::Instance.get();
  // Having no character counts as five flags of 0.
  if (!c) return {};
  return {c->city1, c->city2, c->city3, c->city4, c->city5};
}
}  // namespace

void MapWatcher::Start() {
  last_ = Flags();
  Refresh();
}

void MapWatcher::Update() {
  auto now = Flags();
  if (now != last_) {
    last_ = now;
    Refresh();
  }
}

void MapWatcher::Refresh() {
  if (tiles) tiles->MyChunkStatus();
  if (chunk) chunk->MyChunkStatus();
}

}  // namespace game
