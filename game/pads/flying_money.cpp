/*
 * Moves a money picture towards a target by a smooth-damp step in each Update once Fly has waited
 * out toFlyTime. A money effect finds its target and sets its own end in Start; a sprite gets its
 * target through StartFly, and its end is left to the launcher. isSprite therefore has to be set
 * before Start runs.
 */
#include "game/pads/flying_money.h"

#include <algorithm>

#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/random/random.h"
#include "engine/ui/rect_transform.h"

namespace {
constexpr const char* kMoneyCounterTag = "Money";
}

void FlyingMoney::Start() {
  if (isSprite) return;
  // Without a counter in the scene Update has no target to follow, but the effect is still
  // destroyed after destTime.
  if (engine::GameObject* counter = engine::Scene::FindWithTag(kMoneyCounterTag))
    toTarget = &counter->transform();
  if (auto* rect = GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition({0, 0});
  StartCoroutine(Fly());
  engine::Destroy(&gameObject(), destTime);
}

void FlyingMoney::StartFly(engine::Transform* target) {
  toTarget = target;
  StartCoroutine(Fly());
}

engine::Routine FlyingMoney::Fly() {
  co_await engine::WaitForSeconds{toFlyTime};
  isFollow = true;
}

void FlyingMoney::Update() {
  if (!isFollow || !toTarget) return;
  const float dt = engine::Time::deltaTime;
  // Scaling by dt makes the smoothing a number of frames: with a modifier of 5, x in
  // SmoothDampPoint is 2 / 5 = 0.4 at any frame rate.
  const float smoothTime = engine::Random::Range(minModifier, maxModifier) * dt;
  transform().SetPosition(
      SmoothDampPoint(transform().position(), toTarget->position(), refVelocity, smoothTime, dt));
}

engine::Vector3 SmoothDampPoint(engine::Vector3 current, engine::Vector3 target, engine::Vector3& velocity,
                                float smoothTime, float deltaTime) {
  // A zero time step would divide by zero where the velocity is reset below.
  if (deltaTime <= 0) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const engine::Vector3 change = current - target;
  const engine::Vector3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * exp;
  engine::Vector3 output = target + (change + temp) * exp;
  // Never overshoot the target: arriving there ends the motion.
  if (engine::Vector3::Dot(target - current, output - target) > 0) {
    output = target;
    // output equals target here, so the velocity becomes zero and the next call starts from rest.
    velocity = (output - target) / deltaTime;
  }
  return output;
}
