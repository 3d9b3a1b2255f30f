#pragma once

// Internal to engine/physics: which trigger pairs overlap after a step, kept up to date by
// testing only the colliders that moved or changed since the step before.
//
// Candidates come from two places: static colliders sit in a grid over the ground plane (one
// grid for triggers, one for solids), and colliders that move with a body are listed. A moved
// body collider looks itself up in the grids and against the other body colliders; a static
// collider that moved, was enabled or rebuilt looks itself up against the body colliders. A pair
// needs a trigger on one side, so a solid only ever looks for triggers. Pairs of two colliders
// that kept still keep their last answer.

#include <LinearMath/btVector3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/physics/detail/overlap.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace engine::detail {

class PhysicsWorldImpl;
struct ColliderRec;
struct BodyRec;

struct PairKey {
  std::uint64_t a, b;  // instance ids of the two colliders, a < b
  bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
  bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};

// What the trigger pairs keep per collider.
struct TriggerProxy {
  enum class Role : unsigned char { None, Static, Body };
  Role role = Role::None;
  bool trigger = false;                      // as listed
  bool moved = true;                         // body: to be tested again at the next update
  bool queued = false;                       // static: waiting in the list of moved statics
  bool inGrid = false;                       // static: listed in a grid (or among the huge ones)
  bool huge = false;                         // static: too large for the grid, tested always
  int cx0 = 0, cz0 = 0, cx1 = -1, cz1 = -1;  // static: the grid cells it is listed in
  unsigned builds = ~0u;                     // the collider's build count when last listed
  std::uint32_t changedStamp = 0;            // the update that found it moved
  std::uint32_t doneStamp = 0;               // the update that has tested all its pairs
  std::uint32_t queryStamp = 0;              // the grid query that has already seen it
  btVector3 min{0, 0, 0}, max{0, 0, 0};      // bounds at the last test
  std::vector<ColliderRec*> partners;        // the colliders it overlaps
  // Body: the static colliders listed in the grid cells its bounds covered at its last grid
  // query, with their bounds, kept while it stays in those cells and the grids do not change.
  struct Candidate {
    ColliderRec* rec;
    btVector3 min, max;
  };
  std::vector<Candidate> candidates;
  std::uint32_t candidatesGrid = 0;  // the grids' version they were taken from (0: never)
  int qx0 = 0, qz0 = 0, qx1 = -1, qz1 = -1;
  bool candidatesSolids = false;
};

class TriggerPairs {
 public:
  struct Pair {
    ColliderRec* recA = nullptr;
    ColliderRec* recB = nullptr;
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;
    const BodyRec* bodyRecA = nullptr;  // the bodies the refs were taken from
    const BodyRec* bodyRecB = nullptr;
    std::uint32_t seen = 0;  // the last update that found the pair overlapping
  };
  using Map = std::map<PairKey, Pair>;

  // After the world rebuilt shapes and bodies: lists every collider in its new role.
  void Restructure(std::vector<std::unique_ptr<ColliderRec>>& colliders);
  // A static collider was moved by its transform.
  void StaticMoved(ColliderRec& c);
  // A collider leaves the world: its pairs go without a report (the world reports the exits).
  void Remove(ColliderRec& c);
  // Tests the pairs of every collider that moved or changed; the others keep their answer.
  void Update(const PhysicsWorldImpl& world);
  // The overlapping pairs after the last update, in key order.
  const Map& overlapping() const { return pairs_; }

 private:
  using Cell = std::int64_t;
  static constexpr float kCellSize = 8.0f;
  static constexpr int kMaxCellsPerCollider = 1024;

  void Unlist(ColliderRec& c);
  void Grid(ColliderRec& c);
  void Ungrid(ColliderRec& c);
  void Refresh(ColliderRec& c);
  void TestAgainst(const PhysicsWorldImpl& world, ColliderRec& x, const std::vector<ColliderRec*>& list);
  void TestGrid(const PhysicsWorldImpl& world, ColliderRec& x, bool solidsToo);
  void Test(const PhysicsWorldImpl& world, ColliderRec& x, ColliderRec& y);
  void Found(ColliderRec& x, ColliderRec& y);
  void Drop(Map::iterator it);

  std::unordered_map<Cell, std::vector<ColliderRec*>> triggerCells_, solidCells_;
  std::vector<ColliderRec*> hugeTriggers_, hugeSolids_;
  std::vector<ColliderRec*> bodyTriggers_, bodySolids_;
  std::vector<ColliderRec*> movedStatics_;
  std::vector<ColliderRec*> changed_;  // scratch of one update
  Map pairs_;
  std::uint32_t stamp_ = 0;
  std::uint32_t queries_ = 0;
  std::uint32_t gridVersion_ = 1;  // changes whenever a static collider is listed or unlisted
};

}  // namespace engine::detail
