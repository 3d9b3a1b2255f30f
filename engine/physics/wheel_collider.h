#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"

namespace engine {

// A spring with a damper and a rest point.
struct JointSpring {
  float spring = 0;          // newtons per metre (or newton-metres per radian)
  float damper = 0;          // newtons per metre per second
  float targetPosition = 0;  // rest point: for wheels 0 = suspension fully extended, 1 = fully compressed
};

// Where a wheel touches the ground.
struct WheelHit {
  Vector3 point;
  Vector3 normal;
  Vector3 forwardDir;      // the wheel's rolling direction on the ground
  Vector3 sidewaysDir;     // the wheel's axle direction on the ground
  float force = 0;         // suspension force, newtons
  float forwardSlip = 0;   // share of the grip used along forwardDir (-1 to 1)
  float sidewaysSlip = 0;  // share of the grip used along sidewaysDir (-1 to 1)
  Collider* collider = nullptr;
};

// A wheel of a vehicle, placed on a child object of the vehicle's Rigidbody. Every physics step it
// casts a ray down (the object's -up) from its centre over suspensionDistance + radius; where it
// finds ground it pushes the body up with its suspension spring and passes motor, brake and grip
// forces to the ground. The suspension rests at targetPosition under the body's weight. A wheel
// without a Rigidbody above it is logged and ignored.
class WheelCollider : public Collider {
 public:
  WheelCollider() : Collider(Kind::Wheel) {}

  // Metres; 0.5 by default.
  float radius() const { return radius_; }
  void SetRadius(float metres);
  // Suspension travel in metres; 0.3 by default.
  float suspensionDistance() const { return suspensionDistance_; }
  void SetSuspensionDistance(float metres);
  // 35000 N/m, 4500 N s/m, rest at 0.5 by default.
  JointSpring suspensionSpring() const { return suspensionSpring_; }
  void SetSuspensionSpring(JointSpring spring);
  // Kilograms (spin inertia while in the air); 20 by default.
  float mass() const { return mass_; }
  void SetMass(float kilograms);
  // Spin damping in the air, newton-metres per radian per second; 0.25 by default.
  float wheelDampingRate() const { return wheelDampingRate_; }
  void SetWheelDampingRate(float value);

  // Newton-metres driving the wheel forward (negative: backward).
  float motorTorque() const { return motorTorque_; }
  void SetMotorTorque(float newtonMetres);
  // Newton-metres braking the wheel (never below 0).
  float brakeTorque() const { return brakeTorque_; }
  void SetBrakeTorque(float newtonMetres);
  // Degrees about the object's up axis; positive turns the wheel towards +x.
  float steerAngle() const { return steerAngle_; }
  void SetSteerAngle(float degrees);

  // Revolutions per minute, positive rolling forward.
  float rpm() const { return rpm_; }
  bool isGrounded() const { return grounded_; }
  // The wheel's world position (on its suspension) and rotation (steer and spin).
  void GetWorldPose(Vector3& position, Quaternion& rotation) const;
  // The ground contact of the last physics step; false while the wheel is in the air.
  bool GetGroundHit(WheelHit& hit) const;

 private:
  friend class detail::PhysicsWorldImpl;
  bool Finite(float v, const char* what) const;

  float radius_ = 0.5f;
  float suspensionDistance_ = 0.3f;
  JointSpring suspensionSpring_{35000, 4500, 0.5f};
  float mass_ = 20;
  float wheelDampingRate_ = 0.25f;
  float motorTorque_ = 0;
  float brakeTorque_ = 0;
  float steerAngle_ = 0;

  // State of the last physics step.
  float rpm_ = 0;
  float angularVelocity_ = 0;  // radians per second
  float spinDegrees_ = 0;
  float suspensionLength_ = -1;  // from the centre down to the wheel's centre; -1: not simulated yet
  bool grounded_ = false;
  WheelHit hit_{};
};

}  // namespace engine
