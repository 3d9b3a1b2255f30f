/*
 * Keeps a body within reach of a ray's hit point: Update sets the tether's state, point and
 * length, and FixedUpdate enforces them if there is a rigid body.
 */
#include "toolkit/character/vantor_hooktest.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace Vantor {

using engine::Vector3;

void Vantor_HookTest::Start() {
  if (!rb) rb = GetComponent<engine::Rigidbody>();
}

void Vantor_HookTest::Update() {
  if (!engine::Input::GetKey(engine::KeyCode::Space)) return;
  if (tethered) {
    tethered = false;
    return;
  }
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(transform().position(), transform().forward(), hit)) {
    tethered = true;
    tetherPoint = hit.point;
    tetherLength = Vector3::Distance(transform().position(), hit.point);
  }
}

void Vantor_HookTest::FixedUpdate() {
  if (!tethered || !rb) return;
  const Vector3 position = transform().position();
  const Vector3 d = (tetherPoint - position).normalized();
  // d points to the tether, so moving away is negative; rounding to hundredths makes outward
  // speeds below 0.005 count as zero.
  const float radial = std::nearbyint(Vector3::Dot(d, rb->velocity()) * 100.0f) / 100.0f;
  if (radial < 0 && Vector3::Distance(position, tetherPoint) > tetherLength) {
    // With d (0,1,0) and velocity (3,-2,0), radial is -2 and (3,0,0) remains.
    rb->SetVelocity(rb->velocity() - d * radial);
    transform().SetPosition(tetherPoint - d * tetherLength);
  }
}

}  // namespace Vantor
