/*
 * Moves the player's bus from the joystick each frame and keeps its model and effects in step with
 * the bus level. Start must fetch the agent before Update can move the bus. Effects are chosen
 * anew each frame, but the model changes only when BusLevelCheck runs.
 */
#include "game/vehicles/p_movement.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/joystick.h"
#include "game/progress/character.h"

namespace {

// Shows child `on` and hides child `off` of holder, where they exist.
void ShowChild(engine::GameObject* holder, int on, int off) {
  if (!holder) return;
  engine::Transform& t = holder->transform();
  // Hides before showing, so the two children are never active together.
  if (t.childCount() > off) t.GetChild(off).gameObject().SetActive(false);
  if (t.childCount() > on) t.GetChild(on).gameObject().SetActive(true);
}

void SetActive(engine::GameObject* object, bool value) {
  if (object) object->SetActive(value);
}

}  // namespace

void pMovement::Start() {
  myChar = Character::Instance;
  rb = GetComponent<engine::Rigidbody>();
  myAgent = GetComponent<engine::NavMeshAgent>();
  BusLevelCheck();
}

bool pMovement::IsSmall() const {
  // Falls back to the global instance while myChar is empty, for example before Start has run.
  const Character* character = myChar ? myChar.get() : Character::Instance.get();
  // Without a progress holder the bus is at its first level.
  return !character || character->busLevel < kBigBusLevel;
}

void pMovement::BusLevelCheck() {
  const bool small = IsSmall();
  SetActive(effectHolder1.get(), small);
  SetActive(effectHolder2.get(), !small);
  if (small)
    ShowChild(busModelHolder.get(), 0, 1);
  else
    ShowChild(busModelHolder.get(), 1, 0);
}

void pMovement::Update() {
  const engine::Vector2 d = joyStick ? joyStick->Direction() : engine::Vector2{};
  // A stick at (0.5, 1) gives (-0.5, 0, -1).
  movementVector = engine::Vector3{-d.x, 0.0f, -d.y};

  // A centred stick has no direction to look along, so the bus keeps its last heading.
  if (movementVector.sqrMagnitude() > 1e-10f)
    transform().SetRotation(engine::Quaternion::LookRotation(movementVector, engine::Vector3::up()));

  // The vector is not normalised, so half deflection drives at half speed.
  if (myAgent) myAgent->Move(movementVector * engine::Time::deltaTime * myAgent->speed);

  engine::GameObject* effects = IsSmall() ? effectHolder1.get() : effectHolder2.get();
  // Affects only the effects: at a deflection of 0.1 the bus still turns and creeps while the
  // standing effect shows.
  if (d.magnitude() <= kStandingDeflection)
    ShowChild(effects, 0, 1);
  else
    ShowChild(effects, 1, 0);
}
