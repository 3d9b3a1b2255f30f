#include "engine/physics/detail/trigger_pairs.h"

// Which trigger pairs overlap: the grids of static colliders, the lists of body colliders, and
// the update that tests only what moved (see detail/trigger_pairs.h).
//
// The update never depends on the order candidates are met in: every pair found goes into an
// ordered map, and a pair is answered by the exact overlap test of its two shapes alone, so the
// answer is the same as testing every pair afresh.

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine::detail {

namespace {

using Role = TriggerProxy::Role;

int CellOf(float v, float size) { return static_cast<int>(std::floor(v / size)); }

std::int64_t CellKey(int x, int z) {
  return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(z);
}

void Erase(std::vector<ColliderRec*>& list, const ColliderRec* c) {
  auto it = std::find(list.begin(), list.end(), c);
  if (it == list.end()) return;
  *it = list.back();
  list.pop_back();
}

bool BoundsOverlap(const TriggerProxy& a, const TriggerProxy& b) {
  return a.min.x() <= b.max.x() && b.min.x() <= a.max.x() && a.min.y() <= b.max.y() &&
         b.min.y() <= a.max.y() && a.min.z() <= b.max.z() && b.min.z() <= a.max.z();
}

PairKey KeyOf(const ColliderRec& x, const ColliderRec& y) {
  return x.id < y.id ? PairKey{x.id, y.id} : PairKey{y.id, x.id};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The world's side: poses and pair rules

btTransform PhysicsWorldImpl::PoseOf(const ColliderRec& c) {
  if (c.object) return c.object->getWorldTransform();
  const BodyRec& b = *c.body;
  const btTransform& w = b.body->getWorldTransform();
  if (b.compound && c.child >= 0 && c.child < b.compound->getNumChildShapes())
    return w * b.compound->getChildTransform(c.child);
  return w;
}

// The same rules as PairAllowed on the Bullet objects the two colliders are part of, and the
// colliders' own layers as the narrowphase checked them.
bool PhysicsWorldImpl::TriggerPairAllowed(const ColliderRec& a, const ColliderRec& b) const {
  if (!a.body && !b.body) return false;
  if (a.body && a.body == b.body) return false;
  auto objectLayer = [](const ColliderRec& c) {
    return c.object ? c.collider->gameObject().layer() : c.body->rb->gameObject().layer();
  };
  if (LayersIgnored(objectLayer(a), objectLayer(b))) return false;
  return !LayersIgnored(a.collider->gameObject().layer(), b.collider->gameObject().layer());
}

// ---------------------------------------------------------------------------------------------
// Listing

void TriggerPairs::Restructure(std::vector<std::unique_ptr<ColliderRec>>& colliders) {
  bodyTriggers_.clear();
  bodySolids_.clear();
  for (auto& cp : colliders) {
    ColliderRec& c = *cp;
    TriggerProxy& p = c.proxy;
    Role role = Role::None;
    if (c.geom.kind != OverlapShape::Kind::None) {
      if (c.body && c.body->body && (c.trigger ? c.object != nullptr : c.child >= 0))
        role = Role::Body;
      else if (!c.body && c.object)
        role = Role::Static;
    }
    bool changed = role != p.role || c.trigger != p.trigger || c.builds != p.builds;
    if (changed && p.role == Role::Static) {
      Ungrid(c);
      Erase(movedStatics_, &c);
      p.queued = false;
    }
    p.role = role;
    p.trigger = c.trigger;
    p.builds = c.builds;
    if (role == Role::Body) {
      (c.trigger ? bodyTriggers_ : bodySolids_).push_back(&c);
      // Its body may have been rebuilt around it: test it again.
      p.moved = true;
    } else if (role == Role::Static && changed) {
      StaticMoved(c);
    } else if (role == Role::None && changed) {
      // Out of the world for now (a wheel, or waiting for a body): its pairs end.
      while (!p.partners.empty()) Drop(pairs_.find(KeyOf(c, *p.partners.back())));
    }
  }
}

void TriggerPairs::StaticMoved(ColliderRec& c) {
  if (c.proxy.role != Role::Static || c.proxy.queued) return;
  c.proxy.queued = true;
  movedStatics_.push_back(&c);
}

void TriggerPairs::Remove(ColliderRec& c) {
  Unlist(c);
  while (!c.proxy.partners.empty()) Drop(pairs_.find(KeyOf(c, *c.proxy.partners.back())));
  c.proxy.role = Role::None;
}

void TriggerPairs::Unlist(ColliderRec& c) {
  Ungrid(c);
  Erase(movedStatics_, &c);
  c.proxy.queued = false;
  Erase(bodyTriggers_, &c);
  Erase(bodySolids_, &c);
}

void TriggerPairs::Grid(ColliderRec& c) {
  TriggerProxy& p = c.proxy;
  int x0 = CellOf(p.min.x(), kCellSize), x1 = CellOf(p.max.x(), kCellSize);
  int z0 = CellOf(p.min.z(), kCellSize), z1 = CellOf(p.max.z(), kCellSize);
  p.inGrid = true;
  ++gridVersion_;
  long long cells = (static_cast<long long>(x1) - x0 + 1) * (static_cast<long long>(z1) - z0 + 1);
  if (cells > kMaxCellsPerCollider) {
    p.huge = true;
    (c.trigger ? hugeTriggers_ : hugeSolids_).push_back(&c);
    return;
  }
  p.huge = false;
  p.cx0 = x0, p.cx1 = x1, p.cz0 = z0, p.cz1 = z1;
  auto& grid = c.trigger ? triggerCells_ : solidCells_;
  for (int x = x0; x <= x1; ++x)
    for (int z = z0; z <= z1; ++z) grid[CellKey(x, z)].push_back(&c);
}

void TriggerPairs::Ungrid(ColliderRec& c) {
  TriggerProxy& p = c.proxy;
  if (!p.inGrid) return;
  p.inGrid = false;
  ++gridVersion_;
  // The grid it was listed in is the one of its trigger flag when listed.
  if (p.huge) {
    Erase(p.trigger ? hugeTriggers_ : hugeSolids_, &c);
    return;
  }
  auto& grid = p.trigger ? triggerCells_ : solidCells_;
  for (int x = p.cx0; x <= p.cx1; ++x)
    for (int z = p.cz0; z <= p.cz1; ++z) {
      auto it = grid.find(CellKey(x, z));
      if (it != grid.end()) Erase(it->second, &c);
    }
}

// ---------------------------------------------------------------------------------------------
// The update

void TriggerPairs::Refresh(ColliderRec& c) {
  c.geom.pose = PhysicsWorldImpl::PoseOf(c);
  c.geom.Bounds(c.proxy.min, c.proxy.max);
}

void TriggerPairs::Update(const PhysicsWorldImpl& world) {
  ++stamp_;
  changed_.clear();
  // Body colliders that moved since their last test (or were rebuilt).
  for (auto* list : {&bodyTriggers_, &bodySolids_})
    for (ColliderRec* c : *list) {
      btTransform pose = PhysicsWorldImpl::PoseOf(*c);
      if (!c->proxy.moved && pose == c->geom.pose) continue;
      c->proxy.moved = true;
      c->geom.pose = pose;
      c->geom.Bounds(c->proxy.min, c->proxy.max);
      changed_.push_back(c);
    }
  // Static colliders that moved, joined or were rebuilt: listed again where they are now.
  for (ColliderRec* c : movedStatics_) {
    Ungrid(*c);
    Refresh(*c);
    Grid(*c);
    c->proxy.queued = false;
    changed_.push_back(c);
  }
  movedStatics_.clear();
  for (ColliderRec* c : changed_) c->proxy.changedStamp = stamp_;

  for (ColliderRec* x : changed_) {
    bool trigger = x->trigger;
    if (x->proxy.role == Role::Body) {
      TestGrid(world, *x, trigger);
      TestAgainst(world, *x, bodyTriggers_);
      if (trigger) TestAgainst(world, *x, bodySolids_);
    } else {
      TestAgainst(world, *x, bodyTriggers_);
      if (trigger) TestAgainst(world, *x, bodySolids_);
    }
    x->proxy.doneStamp = stamp_;
  }

  // The pairs of a changed collider that no test found this time have ended.
  for (ColliderRec* x : changed_) {
    auto& partners = x->proxy.partners;
    for (std::size_t i = partners.size(); i-- > 0;) {
      if (i >= partners.size()) continue;
      auto it = pairs_.find(KeyOf(*x, *partners[i]));
      if (it->second.seen != stamp_) Drop(it);
    }
    x->proxy.moved = false;
  }

  // A layer changed, or layers were told to ignore each other, since the pair was found: it ends
  // at once, as the narrowphase's layer check made it end before.
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    auto next = std::next(it);
    if (!world.TriggerPairAllowed(*it->second.recA, *it->second.recB)) Drop(it);
    it = next;
  }
}

void TriggerPairs::TestAgainst(const PhysicsWorldImpl& world, ColliderRec& x,
                               const std::vector<ColliderRec*>& list) {
  for (ColliderRec* y : list) Test(world, x, *y);
}

// A body collider usually moves within the same grid cells from step to step, so the static
// colliders of those cells are gathered once, with their bounds, and only those whose bounds
// meet it are tested; the list is gathered again when it enters other cells or a static
// collider is listed or unlisted anywhere.
void TriggerPairs::TestGrid(const PhysicsWorldImpl& world, ColliderRec& x, bool solidsToo) {
  TriggerProxy& p = x.proxy;
  int x0 = CellOf(p.min.x(), kCellSize), x1 = CellOf(p.max.x(), kCellSize);
  int z0 = CellOf(p.min.z(), kCellSize), z1 = CellOf(p.max.z(), kCellSize);
  if (p.candidatesGrid != gridVersion_ || p.candidatesSolids != solidsToo || p.qx0 != x0 || p.qx1 != x1 ||
      p.qz0 != z0 || p.qz1 != z1) {
    p.candidates.clear();
    const std::uint32_t query = ++queries_;
    auto gather = [&](const std::unordered_map<Cell, std::vector<ColliderRec*>>& grid,
                      const std::vector<ColliderRec*>& huge) {
      for (ColliderRec* y : huge) p.candidates.push_back({y, y->proxy.min, y->proxy.max});
      for (int cx = x0; cx <= x1; ++cx)
        for (int cz = z0; cz <= z1; ++cz) {
          auto it = grid.find(CellKey(cx, cz));
          if (it == grid.end()) continue;
          for (ColliderRec* y : it->second) {
            if (y->proxy.queryStamp == query) continue;
            y->proxy.queryStamp = query;
            p.candidates.push_back({y, y->proxy.min, y->proxy.max});
          }
        }
    };
    gather(triggerCells_, hugeTriggers_);
    if (solidsToo) gather(solidCells_, hugeSolids_);
    p.candidatesGrid = gridVersion_;
    p.candidatesSolids = solidsToo;
    p.qx0 = x0, p.qx1 = x1, p.qz0 = z0, p.qz1 = z1;
  }
  for (const TriggerProxy::Candidate& c : p.candidates) {
    if (!(p.min.x() <= c.max.x() && c.min.x() <= p.max.x() && p.min.y() <= c.max.y() &&
          c.min.y() <= p.max.y() && p.min.z() <= c.max.z() && c.min.z() <= p.max.z()))
      continue;
    Test(world, x, *c.rec);
  }
}

void TriggerPairs::Test(const PhysicsWorldImpl& world, ColliderRec& x, ColliderRec& y) {
  if (&x == &y) return;
  // A pair of two changed colliders is tested once, by the first of them.
  if (y.proxy.changedStamp == stamp_ && y.proxy.doneStamp == stamp_) return;
  if (!x.trigger && !y.trigger) return;
  if (!BoundsOverlap(x.proxy, y.proxy)) return;
  if (!world.TriggerPairAllowed(x, y)) return;
  if (!Overlaps(x.geom, y.geom)) return;
  Found(x, y);
}

void TriggerPairs::Found(ColliderRec& x, ColliderRec& y) {
  ColliderRec* a = x.id < y.id ? &x : &y;
  ColliderRec* b = a == &x ? &y : &x;
  auto [it, inserted] = pairs_.try_emplace(PairKey{a->id, b->id});
  Pair& pair = it->second;
  if (inserted) {
    pair.recA = a;
    pair.recB = b;
    pair.a = Ref<Collider>(a->collider);
    pair.b = Ref<Collider>(b->collider);
    a->proxy.partners.push_back(b);
    b->proxy.partners.push_back(a);
  }
  // The bodies as they are now: a rebuild may have moved a collider to another body.
  if (inserted || pair.bodyRecA != a->body) {
    pair.bodyRecA = a->body;
    pair.bodyA = a->body ? Ref<Rigidbody>(a->body->rb) : Ref<Rigidbody>();
  }
  if (inserted || pair.bodyRecB != b->body) {
    pair.bodyRecB = b->body;
    pair.bodyB = b->body ? Ref<Rigidbody>(b->body->rb) : Ref<Rigidbody>();
  }
  pair.seen = stamp_;
}

void TriggerPairs::Drop(Map::iterator it) {
  Erase(it->second.recA->proxy.partners, it->second.recB);
  Erase(it->second.recB->proxy.partners, it->second.recA);
  pairs_.erase(it);
}

}  // namespace engine::detail
