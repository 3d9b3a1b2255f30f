/*
 * Launches a money sprite from a template and limits its life. The CanvasManager overload goes
 * through LaunchFrom, which picks the overlay's fields at compile time and hands them to the
 * overload that makes the copy.
 */
#include "game/pads/money_sprite_launch.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "game/overlay/canvas_manager.h"
#include "game/pads/flying_money.h"

namespace {

// The two overloads let the launcher field be a raw pointer or a Ref; neither is called when the
// overlay lacks the fields, hence maybe_unused.
[[maybe_unused]] engine::Transform* AsTransform(engine::Transform* t) { return t; }
[[maybe_unused]] engine::Transform* AsTransform(const engine::Ref<engine::Transform>& t) { return t.get(); }

// The overlay's sprite fields, where its definition has them. Written as a template so that an
// overlay without them still builds (and says so at run time).
template <class Overlay>
engine::GameObject* LaunchFrom(Overlay& cm, engine::Transform* target) {
  // The check depends on the template parameter, so the branch not taken is discarded instead of
  // failing to compile.
  if constexpr (requires {
                  cm.moneySpritePrefab;
                  cm.moneySpriteLauncher;
                }) {
    return MoneySpriteLaunch(cm.moneySpritePrefab, AsTransform(cm.moneySpriteLauncher), target);
  } else {
    engine::Debug::LogError("CanvasManager has no money sprite template; no flying money launched");
    return nullptr;
  }
}

}  // namespace

engine::GameObject* MoneySpriteLaunch(const engine::Prefab& moneySpritePrefab,
                                      engine::Transform* moneySpriteLauncher, engine::Transform* target) {
  if (!moneySpritePrefab) return nullptr;
  engine::GameObject& copy = engine::Instantiate(moneySpritePrefab, moneySpriteLauncher);
  if (auto* money = copy.GetComponentInChildren<FlyingMoney>()) money->StartFly(target);
  // The end is set even if the copy carries no FlyingMoney. Callers that keep the result beyond
  // this time need a Ref, not the raw pointer.
  engine::Destroy(&copy, kMoneySpriteSeconds);
  return &copy;
}

engine::GameObject* MoneySpriteLaunch(CanvasManager& cm, engine::Transform* target) {
  return LaunchFrom(cm, target);
}
