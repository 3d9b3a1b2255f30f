/*
 * Watches for the reset key and for a fall on every update, and puts the car back through PutBack.
 */
#include "game/scene/road_keeper.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/math/quaternion.h"
#include "engine/physics/rigidbody.h"

namespace game {

void RoadKeeper::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::R) || transform().position().y < fallenBelow) PutBack();
}

void RoadKeeper::PutBack() {
  const engine::Vector3 p = transform().position();
  transform().SetPosition({0, resetHeight, p.z});
  transform().SetRotation(engine::Quaternion::identity());
  // Without this the car would keep the speed and spin of its fall after the move.
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->SetVelocity({0, 0, 0});
    body->SetAngularVelocity({0, 0, 0});
  }
}

}  // namespace game
