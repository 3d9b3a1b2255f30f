/*
 * Builds a game object around its Transform and keeps outside records in step with its changes.
 * Renames and retags update the runtime's indexes, while activation and new behaviours go to the
 * lifecycle, which may run callbacks before the call returns. Changes to the component list must
 * drop cached lookups and renew the version.
 */
#include "engine/core/game_object.h"

#include "engine/core/detail/lifecycle.h"
#include "engine/core/detail/name_index.h"
#include "engine/core/detail/tag_index.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
  auto t = std::unique_ptr<Transform>(new Transform());
  t->typeId_ = detail::TypeIdOf<Transform>();
  transform_ = t.get();
  Attach(std::move(t), 0);
}

GameObject::~GameObject() {
  // Components go in reverse order of creation; the Transform last.
  while (!components_.empty()) {
    // Cleared every round, as a component's destructor may look up others and refill it.
    lookupCache_.clear();
    components_.pop_back();
  }
  lookupCache_.clear();
}

void GameObject::SetName(std::string name) {
  if (name == name_) return;
  auto& names = scene_->runtime().names();
  // Must run while name_ still holds the old key.
  names.Remove(*this);
  name_ = std::move(name);
  names.Add(*this);
}

void GameObject::SetTag(const std::string& tag) {
  if (tag == tag_) return;
  auto& tags = scene_->runtime().tags();
  tags.Remove(*this);
  tag_ = tag;
  tags.Add(*this);
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  scene_->runtime().lifecycle().RefreshHierarchy(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component, unsigned callbacks) {
  Component* c = component.get();
  c->gameObject_ = this;
  components_.push_back(std::move(component));
  lookupCache_.clear();
  ComponentsChanged();
  if (auto* b = AsBehaviour(c)) {
    b->callbacks_ = callbacks;
    // Comes last: Awake may run in here and use the owner, lookups or callbacks.
    scene_->runtime().lifecycle().Attached(*b);
  }
}

void GameObject::ComponentsChanged() {
  // Shared by all objects: if A takes 1 and B 2, A's next change gives 3.
  static std::uint64_t changes = 0;
  componentsVersion_ = ++changes;
}

bool GameObject::SendMessage(const std::string& method, const std::string& argument) {
  bool any = false;
  // Collected first, as Refs, because a handler may add or destroy components.
  std::vector<Ref<Behaviour>> targets;
  for (auto& c : components_)
    if (auto* b = AsBehaviour(c.get()); b && b->FindMessage(method)) targets.emplace_back(b);
  for (auto& r : targets)
    if (Behaviour* b = r.get())
      if (auto* h = b->FindMessage(method)) {
        any = true;
        auto handler = *h;
        detail::SafeCall(*b, method.c_str(), [&] { handler(argument); });
      }
  return any;
}

}  // namespace engine
