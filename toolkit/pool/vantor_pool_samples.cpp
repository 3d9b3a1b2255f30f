/*
 * Shows both sides of the pool: a spawner that asks for copies while a key is held, and a
 * component that gives its copy a new velocity. The second runs inside the first one's
 * SpawnFromPool call.
 */
#include "toolkit/pool/vantor_pool_samples.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/random/random.h"
#include "toolkit/pool/vantor_pool_system.h"

namespace Vantor {

// Read in Start because the pool system registers itself in its Awake.
void PoolerTest::Start() { pool_ = Vantor_PoolSystem::Instance(); }

void PoolerTest::FixedUpdate() {
  if (!pool_ || !engine::Input::GetKey(engine::KeyCode::Space)) return;
  pool_->SpawnFromPool("Pota", transform().position(), transform().rotation());
}

void PooledTest::OnObjectSpawn() {
  auto* body = GetComponent<engine::Rigidbody>();
  if (!body) return;
  const float x = engine::Random::Range(-sideForce, sideForce);
  const float y = engine::Random::Range(0.5f * upForce, upForce);
  const float z = engine::Random::Range(-sideForce, sideForce);
  // Replaces the velocity left over from the copy's previous use instead of adding to it.
  body->SetVelocity({x, y, z});
}

}  // namespace Vantor
