/*
 * Keeps one queue of references per tag and uses it as a ring. Awake publishes the instance, Start
 * makes the copies and fills the queues, and each request takes from the front and puts back at
 * the end, so a tag is found only after Start has run. A reference reads as null once its object
 * is destroyed, and such entries are dropped when they reach the front.
 */
#include "toolkit/pool/vantor_pool_system.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "engine/core/static_reset.h"
#include "engine/ui/rect_transform.h"
#include "toolkit/pool/vantor_ipooled_obj.h"

namespace Vantor {

namespace {
// A function-local static is built on first use, so the reset below does not depend on the order
// in which globals are initialised.
engine::Ref<Vantor_PoolSystem>& InstanceRef() {
  static engine::Ref<Vantor_PoolSystem> instance;
  return instance;
}
engine::StaticReset resetInstance([] { InstanceRef() = nullptr; });
}  // namespace

Vantor_PoolSystem* Vantor_PoolSystem::Instance() { return InstanceRef().get(); }

void Vantor_PoolSystem::Awake() { InstanceRef() = this; }

void Vantor_PoolSystem::Start() {
  poolDictionary.clear();
  for (const Pool& pool : pools) {
    if (!pool.myObject) {
      engine::Debug::LogError("Vantor_PoolSystem: a pool entry has no data; it is left out");
      continue;
    }
    const Vantor_PoolObjectData& data = *pool.myObject;
    // Checked before the holder is made, so a repeated tag leaves no empty object in the scene.
    if (poolDictionary.count(data.tag)) {
      engine::Debug::LogError("Vantor_PoolSystem: a second pool with the tag '" + data.tag + "' is left out");
      continue;
    }
    std::deque<engine::Ref<engine::GameObject>> queue;
    engine::GameObject& holder = gameObject().scene().CreateGameObject(data.tag + "Temp", &transform());
    if (inCanvas) {
      engine::RectTransform::Of(holder);
      holder.transform().SetPosition({0, 0, 0});
    }
    if (!data.prefab && data.size > 0)
      engine::Debug::LogError("Vantor_PoolSystem: the pool '" + data.tag +
                              "' has no template; it has no copies");
    for (int i = 0; data.prefab && i < data.size; ++i) {
      engine::GameObject& copy = engine::Instantiate(data.prefab, &holder.transform());
      copy.SetActive(false);
      queue.emplace_back(&copy);
    }
    // Stored even when empty, so that a request for this tag is logged, unlike one for an unknown
    // tag.
    poolDictionary.emplace(data.tag, std::move(queue));
  }
}

engine::GameObject* Vantor_PoolSystem::SpawnFromPool(const std::string& tag, engine::Vector3 position,
                                                     engine::Quaternion rotation) {
  auto it = poolDictionary.find(tag);
  if (it == poolDictionary.end()) return nullptr;
  auto& queue = it->second;
  // Copies destroyed from outside leave the ring rather than being handed out.
  while (!queue.empty() && !queue.front()) queue.pop_front();
  if (queue.empty()) {
    engine::Debug::LogError("Vantor_PoolSystem: the pool '" + tag + "' has no copies to hand out");
    return nullptr;
  }
  // A reference of its own, which outlives the pop and can still tell after the callback whether
  // the copy exists.
  engine::Ref<engine::GameObject> ref = queue.front();
  // Taken out before the callback, so a request for the same tag from inside OnObjectSpawn gets a
  // different copy, or null if this was the only one.
  queue.pop_front();
  engine::GameObject& copy = *ref;
  copy.SetActive(true);
  copy.transform().SetPosition(position);
  copy.transform().SetRotation(rotation);
  for (auto& component : copy.components())
    if (auto* pooled = dynamic_cast<Vantor_IPooledObj*>(component.get())) {
      pooled->OnObjectSpawn();
      // Leaving at once also means the component list is not touched again after a callback that
      // may have destroyed the copy.
      break;
    }
  // The copy may have been destroyed by its own reset; a dead copy does not go back in line.
  if (ref) queue.push_back(ref);
  // Null when the copy was destroyed during its own callback, so callers have to check even for a
  // tag that has copies.
  return ref.get();
}

}  // namespace Vantor
