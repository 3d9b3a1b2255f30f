/*
 * Checks and stores a wheel's settings, and turns the state left by the last physics step into a
 * world pose and a ground contact. A setter refuses NaN and infinity, so the previous value stays,
 * and then limits the range where one applies. Nothing is simulated here: PhysicsWorldImpl reaches
 * the private fields as a friend.
 */
#include "engine/physics/wheel_collider.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"

namespace engine {

// Shared gate of the setters: a false result means the caller must leave its field as it was.
// `what` ends the log line.
bool WheelCollider::Finite(float v, const char* what) const {
  if (std::isfinite(v)) return true;
  Debug::LogError("WheelCollider on '" + gameObject().name() + "': ignored a non-finite " + what);
  return false;
}

void WheelCollider::SetRadius(float metres) {
  if (!Finite(metres, "radius")) return;
  if (!(metres > 0.001f)) {
    Debug::LogError("WheelCollider on '" + gameObject().name() +
                    "': radius is not positive; clamped to 0.001");
    metres = 0.001f;
  }
  radius_ = metres;
}

void WheelCollider::SetSuspensionDistance(float metres) {
  if (!Finite(metres, "suspension distance")) return;
  if (metres < 0) {
    Debug::LogError("WheelCollider on '" + gameObject().name() +
                    "': suspension distance is negative; set to 0");
    metres = 0;
  }
  suspensionDistance_ = metres;
}

void WheelCollider::SetSuspensionSpring(JointSpring spring) {
  // All three parts are checked before any is stored, so one bad number rejects the whole spring.
  if (!Finite(spring.spring, "spring") || !Finite(spring.damper, "damper") ||
      !Finite(spring.targetPosition, "target position"))
    return;
  spring.spring = std::max(0.0f, spring.spring);
  spring.damper = std::max(0.0f, spring.damper);
  spring.targetPosition = Mathf::Clamp01(spring.targetPosition);
  suspensionSpring_ = spring;
}

void WheelCollider::SetMass(float kilograms) {
  if (Finite(kilograms, "mass")) mass_ = std::max(0.01f, kilograms);
}

void WheelCollider::SetWheelDampingRate(float value) {
  if (Finite(value, "damping rate")) wheelDampingRate_ = std::max(0.0f, value);
}

void WheelCollider::SetMotorTorque(float newtonMetres) {
  if (Finite(newtonMetres, "motor torque")) motorTorque_ = newtonMetres;
}

void WheelCollider::SetBrakeTorque(float newtonMetres) {
  if (Finite(newtonMetres, "brake torque")) brakeTorque_ = std::max(0.0f, newtonMetres);
}

void WheelCollider::SetSteerAngle(float degrees) {
  if (Finite(degrees, "steer angle")) steerAngle_ = degrees;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
  const Transform& t = transform();
  Quaternion q = t.rotation();
  // A negative length means no step has run yet, so the rest length stands in: with the defaults
  // 0.3 * (1 - 0.5) = 0.15 m.
  float length = suspensionLength_ >= 0
                     ? suspensionLength_
                     : suspensionDistance_ * (1 - Mathf::Clamp01(suspensionSpring_.targetPosition));
  position = t.TransformPoint(center()) - (q * Vector3::up()) * length;
  // Read from the right: spin about the axle, then steer about up, then the object's rotation.
  // With steer and spin swapped, a steered axle would wobble as the wheel rolls.
  rotation = q * Quaternion::AngleAxis(steerAngle_, Vector3::up()) *
             Quaternion::AngleAxis(spinDegrees_, Vector3::right());
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  // In the air `hit` is left untouched, so callers must check the result before reading it.
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

}  // namespace engine
