#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "toolkit/pool/vantor_pool_object_data.h"

namespace engine {
class GameObject;
}

namespace Vantor {

// Makes, when first updated, pool.size inactive copies of each configured template under a
// holder "<tag>Temp" and then hands them out by tag, never creating or destroying objects
// again: each request takes the copy handed out longest ago for that tag (even one still in
// use), activates and places it, calls OnObjectSpawn on its first Vantor_IPooledObj component
// and puts it back at the end of the line. Instance is the pool system created last (null once
// it is destroyed).
//
// Set-ups it cannot serve are logged as errors: a second pool with a tag already used is left
// out, a pool without a template or with a size below 1 makes no copies and its requests return
// null; copies destroyed by someone else drop out of their ring.
class Vantor_PoolSystem : public engine::Behaviour {
 public:
  struct Pool {
    std::shared_ptr<const Vantor_PoolObjectData> myObject;
  };

  std::vector<Pool> pools;
  // Copies by tag, in hand-out order (front: the next one); built when first updated.
  std::map<std::string, std::deque<engine::Ref<engine::GameObject>>> poolDictionary;
  // The copies are interface elements: their holders get a RectTransform, at the world origin.
  bool inCanvas = false;

  static Vantor_PoolSystem* Instance();

  // The handed-out copy at the given world pose, or nullptr when the tag has no pool.
  engine::GameObject* SpawnFromPool(const std::string& tag, engine::Vector3 position,
                                    engine::Quaternion rotation);

  void Awake() override;
  void Start() override;
};

}  // namespace Vantor
