#pragma once

#include <limits>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class Rigidbody;
namespace detail {
class PhysicsWorldImpl;
struct JointRec;
}  // namespace detail

// What a joint allows along or about one of its axes.
enum class ConfigurableJointMotion { Locked, Limited, Free };

// A spring that turns the joint towards its target.
struct JointDrive {
  float positionSpring = 0;  // newton-metres per radian of error
  float positionDamper = 0;  // newton-metres per radian per second of relative spin
  float maximumForce = std::numeric_limits<float>::max();  // largest drive torque, newton-metres
};

// A limit in degrees (angular) or metres (linear).
struct SoftJointLimit {
  float limit = 0;
};

// Joins the Rigidbody on its object to connectedBody (or to its place in the world when there is
// none). The joint's frame sits at `anchor` with its x along `axis` and its y along
// `secondaryAxis` (made perpendicular); each of the three moves and three turns is locked,
// limited or free. The slerp drive turns the body, every physics step, towards the joint
// rotation inverse(targetRotation) relative to where it started, as in the usual engines. The
// joint takes its frames from the poses at the first physics step after it is enabled.
class ConfigurableJoint : public Behaviour {
 public:
  ~ConfigurableJoint() override;

  Rigidbody* connectedBody() const { return connectedBody_.get(); }
  void SetConnectedBody(Rigidbody* body);
  // Local direction of the joint's x axis; (1, 0, 0) by default.
  Vector3 axis() const { return axis_; }
  void SetAxis(Vector3 localAxis);
  // Local direction of the joint's y axis; (0, 1, 0) by default.
  Vector3 secondaryAxis() const { return secondaryAxis_; }
  void SetSecondaryAxis(Vector3 localAxis);
  // Joint position in the object's local space.
  Vector3 anchor() const { return anchor_; }
  void SetAnchor(Vector3 local);

  ConfigurableJointMotion xMotion() const { return motion_[0]; }
  ConfigurableJointMotion yMotion() const { return motion_[1]; }
  ConfigurableJointMotion zMotion() const { return motion_[2]; }
  ConfigurableJointMotion angularXMotion() const { return motion_[3]; }
  ConfigurableJointMotion angularYMotion() const { return motion_[4]; }
  ConfigurableJointMotion angularZMotion() const { return motion_[5]; }
  void SetXMotion(ConfigurableJointMotion m) { SetMotion(0, m); }
  void SetYMotion(ConfigurableJointMotion m) { SetMotion(1, m); }
  void SetZMotion(ConfigurableJointMotion m) { SetMotion(2, m); }
  void SetAngularXMotion(ConfigurableJointMotion m) { SetMotion(3, m); }
  void SetAngularYMotion(ConfigurableJointMotion m) { SetMotion(4, m); }
  void SetAngularZMotion(ConfigurableJointMotion m) { SetMotion(5, m); }

  // Metres either side of the anchor, for limited linear axes.
  SoftJointLimit linearLimit() const { return linearLimit_; }
  void SetLinearLimit(SoftJointLimit limit);
  // Degrees about x, lower and upper; symmetric degrees about y and z.
  SoftJointLimit lowAngularXLimit() const { return lowAngularXLimit_; }
  SoftJointLimit highAngularXLimit() const { return highAngularXLimit_; }
  SoftJointLimit angularYLimit() const { return angularYLimit_; }
  SoftJointLimit angularZLimit() const { return angularZLimit_; }
  void SetLowAngularXLimit(SoftJointLimit limit);
  void SetHighAngularXLimit(SoftJointLimit limit);
  void SetAngularYLimit(SoftJointLimit limit);
  void SetAngularZLimit(SoftJointLimit limit);

  JointDrive slerpDrive() const { return slerpDrive_; }
  void SetSlerpDrive(JointDrive drive) { slerpDrive_ = drive; }
  // Target of the slerp drive in joint space; identity (the starting pose) by default.
  Quaternion targetRotation() const { return targetRotation_; }
  void SetTargetRotation(Quaternion q);
  // Whether the two joined bodies collide with each other; false by default.
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool value);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class detail::PhysicsWorldImpl;
  void SetMotion(int index, ConfigurableJointMotion m);
  void Changed();

  Ref<Rigidbody> connectedBody_;
  Vector3 axis_{1, 0, 0};
  Vector3 secondaryAxis_{0, 1, 0};
  Vector3 anchor_{};
  ConfigurableJointMotion motion_[6] = {ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                        ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                        ConfigurableJointMotion::Free, ConfigurableJointMotion::Free};
  SoftJointLimit linearLimit_{};
  SoftJointLimit lowAngularXLimit_{};
  SoftJointLimit highAngularXLimit_{};
  SoftJointLimit angularYLimit_{};
  SoftJointLimit angularZLimit_{};
  JointDrive slerpDrive_{};
  Quaternion targetRotation_{};
  bool enableCollision_ = false;
  detail::JointRec* rec_ = nullptr;
};

}  // namespace engine
