#pragma once

// The overlay's flying money sprites (CanvasManager::MoneySpriteLaunch): a copy of the money
// sprite template under the launcher, flying towards a target, gone after 1 s.

#include "engine/core/prefab.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class CanvasManager;

// Seconds a launched sprite lives.
inline constexpr float kMoneySpriteSeconds = 1.0f;

// Makes a copy of moneySpritePrefab under moneySpriteLauncher, starts its FlyingMoney towards
// target and destroys the copy after 1 s. Returns the copy (nullptr without a template).
engine::GameObject* MoneySpriteLaunch(const engine::Prefab& moneySpritePrefab,
                                      engine::Transform* moneySpriteLauncher, engine::Transform* target);

// The same with the overlay's moneySpritePrefab and moneySpriteLauncher: what
// CanvasManager::MoneySpriteLaunch(target) does. Logs an error when the overlay carries no
// money sprite template.
engine::GameObject* MoneySpriteLaunch(CanvasManager& cm, engine::Transform* target);
