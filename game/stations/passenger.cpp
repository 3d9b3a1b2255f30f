#include "game/stations/passenger.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/random/random.h"
#include "game/seats/seat_status.h"

namespace {

// Handlers of the last run must not survive into the next one.
engine::StaticReset resetTakePassenger([] { Passenger::TakePassenger.Clear(); });

engine::Transform* PlayerTransform() {
  engine::GameObject* player = engine::Scene::FindWithTag("Player");
  return player ? &player->transform() : nullptr;
}

// The critically damped spring of a position towards target, velocity carried between calls,
// without a speed limit; it never overshoots the target.
engine::Vector3 SmoothDamp(engine::Vector3 current, engine::Vector3 target, engine::Vector3& velocity,
                           float smoothTime, float deltaTime) {
  smoothTime = std::fmax(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  engine::Vector3 change = current - target;
  engine::Vector3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * exp;
  engine::Vector3 output = target + (change + temp) * exp;
  if (engine::Vector3::Dot(target - current, output - target) > 0) {
    output = target;
    velocity = deltaTime > 0 ? (output - target) / deltaTime : engine::Vector3::zero();
  }
  return output;
}

}  // namespace

void Passenger::Start() {
  rb = GetComponent<engine::Rigidbody>();
  myCol = GetComponent<engine::Collider>();
  if (rb) rb->SetUseGravity(false);
  if (myCol) myCol->SetEnabled(false);
  toTarget = PlayerTransform();
  std::string tag = PassengerTag(passengerType);
  gameObject().SetTag(tag.empty() ? myTag : tag);
}

void Passenger::StartToWalk() { StartCoroutine(Walk()); }

engine::Routine Passenger::Walk() {
  engine::Transform* player = PlayerTransform();
  toTarget = player;
  // The nearer bus; a tie goes to the helper bus.
  engine::Transform* target = player;
  if (engine::GameObject* helper = engine::Scene::FindWithTag("AIBus")) {
    engine::Vector3 here = transform().position();
    if (!player || engine::Vector3::Distance(here, helper->transform().position()) <=
                       engine::Vector3::Distance(here, player->position()))
      target = &helper->transform();
  }
  flyTarget = target;
  TakePassenger.Raise();

  co_await engine::WaitForSeconds{toFlyTime};
  if (!rb) rb = GetComponent<engine::Rigidbody>();
  if (!myCol) myCol = GetComponent<engine::Collider>();
  if (rb) {
    rb->SetIsKinematic(false);
    rb->SetUseGravity(true);
  }
  if (myCol) myCol->SetEnabled(true);
  isFollow = true;
}

void Passenger::LateUpdate() {
  if (!isFollow || !flyTarget) return;
  if (rb && rb->useGravity()) rb->SetUseGravity(false);
  float dt = engine::Time::deltaTime;
  float smoothTime = engine::Random::Range(minModifier, maxModifier) * dt;
  transform().SetPosition(
      SmoothDamp(transform().position(), flyTarget->position(), refVelocity, smoothTime, dt));
}

void Passenger::OnCollisionEnter(engine::Collision& collision) { Board(collision.gameObject()); }

// A bus whose body is a trigger is touched the same way; like a collision, the contact belongs
// to the object of the bus's rigid body.
void Passenger::OnTriggerEnter(engine::Collider& other) {
  engine::Rigidbody* body = other.attachedRigidbody();
  Board(body ? body->gameObject() : other.gameObject());
}

void Passenger::Board(engine::GameObject& bus) {
  // Destruction waits for the end of the frame; a second contact in the same step (a bus with
  // several colliders) must not count the passenger twice.
  if (boarded_) return;
  // A helper bus keeps no colour counts and delivers its own riders: one that reaches it is
  // not counted on the player's bus, which does not carry it.
  SeatStatus* seats = nullptr;
  if (bus.CompareTag("Player")) {
    seats = bus.GetComponent<SeatStatus>();
  } else if (!bus.CompareTag("AIBus")) {
    return;
  }
  boarded_ = true;
  if (seats) seats->WhichPassenger(static_cast<std::int32_t>(passengerType));
  engine::Destroy(&gameObject());
}
