/*
 * Holds a scene's game objects in a vector of owning slots and answers lookups by name and tag
 * across the loaded scenes. Ownership enters through Adopt and leaves through Release: each object
 * records its scene and slot, Release leaves an empty slot behind, and Compact closes the gaps
 * without changing the order. That slot order decides which of several namesakes in a scene Find
 * returns. The name and tag lookups go through the runtime's indexes instead of walking the slots.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/detail/lifecycle.h"
#include "engine/core/detail/name_index.h"
#include "engine/core/detail/tag_index.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/scene/scene_manager.h"

namespace engine {

Scene::Scene(Runtime& runtime, std::string name, int buildIndex)
    : runtime_(&runtime), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  // Roots first (each takes its children), newest first, with their callbacks.
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    if (!*it) continue;
    if ((*it)->transform().parent()) continue;
    runtime_->lifecycle().DestroyImmediate(**it);
  }
  for (auto& o : objects_)
    if (o) runtime_->lifecycle().DestroyImmediate(*o);
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
  // The parent's scene wins over this one, so SetParent below finds both in the same scene and
  // moves nothing.
  Scene& target = parent ? parent->gameObject().scene() : *this;
  auto owned = std::unique_ptr<GameObject>(new GameObject(target, std::move(name)));
  // Taken before ownership moves into the slots; the object keeps its heap address however the
  // vector grows or compacts.
  GameObject& o = *owned;
  target.Adopt(std::move(owned));
  runtime_->names().Add(o);
  if (parent) {
    o.transform().SetParent(parent, false);
  }
  return o;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
  object->scene_ = this;
  object->sceneIndex_ = objects_.size();
  if (object->tag() != "Untagged") {
    // The tag index is runtime-wide; nothing to move.
  }
  objects_.push_back(std::move(object));
  ++liveCount_;
}

std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
  std::size_t i = object.sceneIndex_;
  // The recorded index is used only if that slot holds this very object; otherwise a linear search
  // looks for it, and an object that is not in this scene gives nullptr.
  if (i >= objects_.size() || objects_[i].get() != &object) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == &object; });
    if (it == objects_.end()) return nullptr;
    i = static_cast<std::size_t>(it - objects_.begin());
  }
  std::unique_ptr<GameObject> owned = std::move(objects_[i]);
  --liveCount_;
  // Gaps are tolerated until they outnumber the live objects in a list of more than 64 slots. With
  // 65 slots, 33 live objects leave it alone (66 < 65 fails) and 32 compact it.
  if (objects_.size() > 64 && liveCount_ * 2 < objects_.size()) Compact();
  return owned;
}

void Scene::Compact() {
  std::size_t out = 0;
  for (std::size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i]) {
      // Must come before the move, which empties slot i. Slots [null, B, C] become [B, C] with
      // indexes 0 and 1.
      objects_[i]->sceneIndex_ = out;
      objects_[out++] = std::move(objects_[i]);
    }
  objects_.resize(out);
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && !o->transform().parent()) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> Scene::objects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o) out.push_back(o.get());
  return out;
}

// The active scene comes first, the persistent one second; Find uses these positions as ranks.
std::array<Scene*, 2> Scene::LoadedScenes() {
  // A message or task still queued when the runtime ends runs after its scenes are gone: it finds
  // none (the callers skip the empty slots).
  Runtime& runtime = Runtime::Current();
  if (!runtime.hasScenes()) return {nullptr, nullptr};
  auto& sm = runtime.scenes();
  return {&sm.active(), &sm.persistent()};
}

GameObject* Scene::FindWithTag(const std::string& tag) { return Runtime::Current().tags().First(tag); }

std::vector<GameObject*> Scene::FindGameObjectsWithTag(const std::string& tag) {
  return Runtime::Current().tags().All(tag);
}

void Scene::FindGameObjectsWithTag(const std::string& tag, std::vector<GameObject*>& out) {
  out.clear();
  if (const std::vector<GameObject*>* tagged = Runtime::Current().tags().Tagged(tag))
    for (GameObject* o : *tagged)
      if (o->activeInHierarchy()) out.push_back(o);
}

// The objects of that name come from the name index; the answer is the one a walk over the
// loaded scenes in creation order would meet first (the active scene before the persistent one).
GameObject* Scene::Find(std::string_view name) {
  auto slash = name.find('/');
  // For "a/b" the head is "a"; without a slash it is the whole name.
  std::string_view head = name.substr(0, slash);
  const auto* named = Runtime::Current().names().Named(head);
  if (!named) return nullptr;
  const auto loaded = LoadedScenes();
  GameObject* best = nullptr;
  std::size_t bestRank = 0, bestIndex = 0;
  for (GameObject* o : *named) {
    if (!o->activeInHierarchy()) continue;
    std::size_t rank = 0;
    while (rank < loaded.size() && loaded[rank] != o->scene_) ++rank;
    if (rank == loaded.size()) continue;
    // A candidate that cannot beat the best so far is dropped before its path is walked. A lower
    // rank wins, then a lower slot.
    if (best && (rank > bestRank || (rank == bestRank && o->sceneIndex_ > bestIndex))) continue;
    GameObject* found = o;
    if (slash != std::string_view::npos) {
      // A path starts at a root. One whose path leads nowhere, or to an inactive object, is passed
      // over without becoming the best, so a later root of the same name can still answer.
      if (o->transform().parent()) continue;
      Transform* t = o->transform().Find(name.substr(slash + 1));
      if (!t || !t->gameObject().activeInHierarchy()) continue;
      found = &t->gameObject();
    }
    best = found;
    bestRank = rank;
    bestIndex = o->sceneIndex_;
  }
  return best;
}

void Scene::DontDestroyOnLoad(GameObject& object) {
  // Given a child, the whole tree moves from its root, so no tree is split between two scenes.
  GameObject& root = object.transform().root().gameObject();
  Scene& target = Runtime::Current().scenes().persistent();
  if (&root.scene() == &target) return;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    // Release runs first, while the object still records its old scene and slot; Adopt then
    // overwrites both. Parent links stay untouched, so the children can still be walked
    // afterwards.
    target.Adopt(g->scene().Release(*g));
    for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
  }
}

}  // namespace engine
