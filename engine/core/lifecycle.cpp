#include "engine/core/detail/lifecycle.h"

#include <algorithm>
#include <string>

#include "engine/core/detail/name_index.h"
#include "engine/core/detail/tag_index.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/routine/detail/scheduler.h"

// How the bookkeeping stays safe while callbacks change it:
//
// Tombstones. A behaviour that leaves a list (disabled for good, destroyed) is not erased: its
// slot becomes null and the behaviour forgets its index. A pass over that list may be running at
// that moment (an Update that destroys another object), and erasing would shift the entries after
// the slot, so the pass would skip one behaviour and run another twice. Null slots are skipped by
// every pass and squeezed out once per frame in ProcessDestroys, after the frame's last pass;
// removal meanwhile costs one store, through the index the behaviour keeps. The broadcast list
// all_ is squeezed only when most of it is tombstones, as broadcasts are rare.
//
// Snapshots. Each pass fixes its length (or swaps its queue out) before the first callback.
// Behaviours added by a callback land past that length, or in the fresh queue, and are seen by
// the next pass, never half-way through this one; the swapped-out queues are re-run until empty
// where the frame promises it (Awake of components added during a build's Awake, Start of
// components added by a Start) so that nothing added this frame misses its first call.

namespace engine::detail {

void LogCallbackException(const Behaviour& b, const char* callback, const char* what) {
  Debug::LogException(std::string("Exception in ") + callback + " of '" + b.gameObject().name() +
                      "': " + what);
}

void Lifecycle::Attached(Behaviour& b) {
  b.allIndex_ = static_cast<std::int32_t>(all_.size());
  all_.push_back(&b);
  if (b.callbacks_ & Behaviour::kUpdate) AddTo(kUpdateList, b);
  if (b.callbacks_ & Behaviour::kLateUpdate) AddTo(kLateList, b);
  if (b.callbacks_ & Behaviour::kFixedUpdate) AddTo(kFixedList, b);
  if (building_ > 0) {
    pendingAwake_.push_back(&b);
    return;
  }
  Refresh(b);
}

void Lifecycle::EndBuild() {
  if (--building_ > 0) return;
  // Components added by an Awake of the batch are awoken in a further batch of the same call.
  while (!pendingAwake_.empty()) {
    std::vector<Behaviour*> batch;
    batch.swap(pendingAwake_);
    for (Behaviour* b : batch)
      if (b) Refresh(*b);
  }
}

void Lifecycle::Refresh(Behaviour& b) {
  if (b.destroyedCalled_) return;
  if (building_ > 0 && !b.awoken_) return;  // the build's end awakes it
  GameObject& go = b.gameObject();
  if (!go.activeInHierarchy()) {
    if (b.enabledCalled_) {
      b.enabledCalled_ = false;
      SafeCall(b, "OnDisable", [&] { b.OnDisable(); });
    }
    Runtime::Current().scheduler().StopAll(b);
    return;
  }
  if (!b.awoken_) {
    b.awoken_ = true;
    SafeCall(b, "Awake", [&] { b.Awake(); });
    if (b.destroyedCalled_) return;
  }
  bool want = b.enabled_ && go.activeInHierarchy();
  if (want && !b.enabledCalled_) {
    b.enabledCalled_ = true;
    SafeCall(b, "OnEnable", [&] { b.OnEnable(); });
    if (!b.started_ && !b.startQueued_) {
      b.startQueued_ = true;
      pendingStart_.push_back(&b);
    }
  } else if (!want && b.enabledCalled_) {
    b.enabledCalled_ = false;
    SafeCall(b, "OnDisable", [&] { b.OnDisable(); });
  }
}

void Lifecycle::RefreshHierarchy(GameObject& root) {
  Transform* parent = root.transform().parent();
  bool active = root.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  bool changed = active != root.activeInHierarchy_;
  root.activeInHierarchy_ = active;
  if (changed) {
    // Copies: callbacks may add components or children.
    std::vector<Behaviour*> behaviours;
    for (auto& c : root.components_)
      if (auto* b = AsBehaviour(c.get())) behaviours.push_back(b);
    for (Behaviour* b : behaviours) Refresh(*b);
  }
  std::vector<Transform*> children = root.transform().children();
  for (Transform* child : children) {
    GameObject& c = child->gameObject();
    bool childActive = c.activeSelf_ && root.activeInHierarchy_;
    if (childActive != c.activeInHierarchy_) RefreshHierarchy(c);
  }
}

void Lifecycle::RunPendingStarts() {
  // A Start that adds a component queues its Start into the fresh queue, run before returning:
  // every behaviour has started before the first Update that could reach it.
  while (!pendingStart_.empty()) {
    std::vector<Behaviour*> batch;
    batch.swap(pendingStart_);
    for (Behaviour* b : batch) {
      if (!b) continue;
      b->startQueued_ = false;
      if (b->started_ || !b->enabledCalled_) continue;
      b->started_ = true;
      SafeCall(*b, "Start", [b] { b->Start(); });
    }
  }
}

// The three passes run over the length the list had when they began (see Snapshots above); a slot
// may turn null during the pass but never moves, so index i stays the same behaviour.
void Lifecycle::RunFixedUpdate() {
  auto& l = lists_[kFixedList];
  const std::size_t n = l.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = l[i];
    if (b && b->started_ && b->enabledCalled_) SafeCall(*b, "FixedUpdate", [b] { b->FixedUpdate(); });
  }
}

void Lifecycle::RunUpdate() {
  auto& l = lists_[kUpdateList];
  const std::size_t n = l.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = l[i];
    if (b && b->started_ && b->enabledCalled_) SafeCall(*b, "Update", [b] { b->Update(); });
  }
}

void Lifecycle::RunLateUpdate() {
  auto& l = lists_[kLateList];
  const std::size_t n = l.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = l[i];
    if (b && b->started_ && b->enabledCalled_) SafeCall(*b, "LateUpdate", [b] { b->LateUpdate(); });
  }
}

void Lifecycle::AddTo(List l, Behaviour& b) {
  b.listIndex_[l] = static_cast<std::int32_t>(lists_[l].size());
  lists_[l].push_back(&b);
}

// Leaves a tombstone (see above); Compact squeezes it out at the frame's end.
void Lifecycle::RemoveFrom(List l, Behaviour& b) {
  if (b.listIndex_[l] < 0) return;
  lists_[l][b.listIndex_[l]] = nullptr;
  b.listIndex_[l] = -1;
  dirty_[l] = true;
}

void Lifecycle::Compact(List l) {
  if (!dirty_[l]) return;
  auto& v = lists_[l];
  std::size_t out = 0;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i]) {
      v[i]->listIndex_[l] = static_cast<std::int32_t>(out);
      v[out++] = v[i];
    }
  v.resize(out);
  dirty_[l] = false;
}

void Lifecycle::Unregister(Behaviour& b) {
  RemoveFrom(kUpdateList, b);
  RemoveFrom(kLateList, b);
  RemoveFrom(kFixedList, b);
  if (b.allIndex_ >= 0) {
    all_[b.allIndex_] = nullptr;
    b.allIndex_ = -1;
    ++freeAll_;
  }
  // Tombstones in the queues too: one of them may be the batch being run right now.
  if (b.startQueued_)
    std::replace(pendingStart_.begin(), pendingStart_.end(), &b, static_cast<Behaviour*>(nullptr));
  std::replace(pendingAwake_.begin(), pendingAwake_.end(), &b, static_cast<Behaviour*>(nullptr));
  auto& scheduler = Runtime::Current().scheduler();
  scheduler.StopAll(b);
  scheduler.CancelInvokes(b, nullptr);
}

void Lifecycle::MarkRequested(GameObject& o) {
  o.destroyRequested_ = true;
  for (Transform* child : o.transform().children()) MarkRequested(child->gameObject());
}

void Lifecycle::RequestDestroy(GameObject* o, double delaySeconds) {
  if (!o || o->IsDestroyRequested()) return;
  if (delaySeconds > 0) {
    delayed_.push_back({Time::timeAsDouble + delaySeconds, delayedSeq_++, Ref<GameObject>(o), {}});
    return;
  }
  MarkRequested(*o);
  destroyObjects_.push_back(Ref<GameObject>(o));
}

void Lifecycle::RequestDestroy(Component* c, double delaySeconds) {
  if (!c || c->IsDestroyRequested()) return;
  if (c->As<Transform>()) {
    Debug::LogError("Destroying the Transform of '" + c->gameObject().name() +
                    "' is not allowed; destroy the game object instead.");
    return;
  }
  if (delaySeconds > 0) {
    delayed_.push_back({Time::timeAsDouble + delaySeconds, delayedSeq_++, {}, Ref<Component>(c)});
    return;
  }
  c->destroyRequested_ = true;
  destroyComponents_.push_back(Ref<Component>(c));
}

void Lifecycle::ProcessDestroys(double now) {
  if (!delayed_.empty()) {
    std::vector<Delayed> due;
    auto it = std::stable_partition(delayed_.begin(), delayed_.end(),
                                    [&](const Delayed& d) { return d.due > now + Time::kDeadlineTolerance; });
    due.assign(std::make_move_iterator(it), std::make_move_iterator(delayed_.end()));
    delayed_.erase(it, delayed_.end());
    // Due ones go in the order of their deadlines, ties in the order they were asked for.
    std::sort(due.begin(), due.end(), [](const Delayed& a, const Delayed& b) {
      return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& d : due) {
      if (GameObject* o = d.object.get()) RequestDestroy(o, 0);
      if (Component* c = d.component.get()) RequestDestroy(c, 0);
    }
  }
  // An OnDisable or OnDestroy may destroy more: repeat until nothing is left, each round on a
  // swapped-out snapshot, through Refs because an earlier destruction may take a later one along.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<Ref<Component>> components;
    components.swap(destroyComponents_);
    for (auto& r : components)
      if (Component* c = r.get()) DestroyComponentNow(*c);
    std::vector<Ref<GameObject>> objects;
    objects.swap(destroyObjects_);
    for (auto& r : objects)
      if (GameObject* o = r.get()) DestroyObjectNow(*o);
  }
  // The frame's passes are over: squeeze out the tombstones.
  for (int l = 0; l < 3; ++l) Compact(static_cast<List>(l));
  if (freeAll_ > 64 && freeAll_ * 2 > all_.size()) {
    std::size_t out = 0;
    for (Behaviour* b : all_)
      if (b) {
        b->allIndex_ = static_cast<std::int32_t>(out);
        all_[out++] = b;
      }
    all_.resize(out);
    freeAll_ = 0;
  }
}

void Lifecycle::DisableAndDestroyCallbacks(GameObject& o) {
  // OnDisable for the whole tree first, then OnDestroy, as a tree goes away together.
  std::vector<GameObject*> tree;
  std::vector<GameObject*> stack{&o};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    tree.push_back(g);
    auto& ch = g->transform().children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  std::vector<Behaviour*> behaviours;
  for (GameObject* g : tree)
    for (auto& c : g->components_)
      if (auto* b = AsBehaviour(c.get())) behaviours.push_back(b);
  // Refs: a callback may destroy behaviours of the same tree before their turn.
  std::vector<Ref<Behaviour>> refs(behaviours.begin(), behaviours.end());
  for (auto& r : refs)
    if (Behaviour* b = r.get(); b && b->enabledCalled_) {
      b->enabledCalled_ = false;
      SafeCall(*b, "OnDisable", [b] { b->OnDisable(); });
    }
  for (auto& r : refs)
    if (Behaviour* b = r.get(); b && b->awoken_ && !b->destroyedCalled_) {
      b->destroyedCalled_ = true;
      SafeCall(*b, "OnDestroy", [b] { b->OnDestroy(); });
    }
  for (auto& r : refs)
    if (Behaviour* b = r.get()) {
      b->destroyedCalled_ = true;
      Unregister(*b);
    }
}

void Lifecycle::DestroyObjectNow(GameObject& o) {
  Ref<GameObject> self(&o);
  MarkRequested(o);
  DisableAndDestroyCallbacks(o);
  if (!self) return;
  // Children first, then this object; each is owned by its scene.
  std::vector<Transform*> children = o.transform().children();
  for (Transform* child : children) DestroyObjectNow(child->gameObject());
  if (Transform* parent = o.transform().parent()) {
    auto& siblings = parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &o.transform()), siblings.end());
    o.transform().parent_ = nullptr;
  }
  Runtime::Current().tags().Remove(o);
  Runtime::Current().names().Remove(o);
  std::unique_ptr<GameObject> owned = o.scene().Release(o);
  owned.reset();
}

void Lifecycle::DestroyComponentNow(Component& c) {
  GameObject& go = c.gameObject();
  if (auto* b = AsBehaviour(&c)) {
    Ref<Behaviour> r(b);
    if (b->enabledCalled_) {
      b->enabledCalled_ = false;
      SafeCall(*b, "OnDisable", [b] { b->OnDisable(); });
    }
    if (r && b->awoken_ && !b->destroyedCalled_) {
      b->destroyedCalled_ = true;
      SafeCall(*b, "OnDestroy", [b] { b->OnDestroy(); });
    }
    if (!r) return;
    b->destroyedCalled_ = true;
    Unregister(*b);
  }
  auto& list = go.components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
  go.lookupCache_.clear();
  go.ComponentsChanged();
}

void Lifecycle::DestroyImmediate(GameObject& o) { DestroyObjectNow(o); }

}  // namespace engine::detail
