#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/configurable_joint.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace Vantor {

// Makes the physical slave skeleton follow the animated master, body by body. When first
// updated it pairs every slave rigid body with the master transform in the same place of the
// hierarchy, remembers each body's centre of mass and joint frame, puts a
// Vantor_CollisionDetector on each body, and limits every joint but the first body's on all
// three angular axes. FollowAnimation (called by the slave controller every physics step) then
// pushes each body's centre of mass towards its master's with a PD velocity change of at most
// maxForce (scaled by the body's profile and forceCoefficient) and sets each joint's drive
// target to the master's local rotation, with a spring of maxJointTorque (scaled by the profile
// and torqueCoefficient) and a damper of jointDamping.
//
// The four profiles hold one entry per body (11 by default); a skeleton with more bodies gets
// its profiles extended with the default entries (1.0, true) at set-up.
class Vantor_AnimationFollowing : public engine::Behaviour {
 public:
  static constexpr int kDefaultProfileLength = 11;

  engine::Ref<engine::Transform> slave;
  engine::Ref<engine::Transform> master;
  std::vector<engine::Ref<engine::Transform>> slaveTransforms;
  std::vector<engine::Ref<engine::Transform>> masterTransforms;
  std::vector<engine::Ref<engine::Transform>> slaveRigidTransforms;
  std::vector<engine::Ref<engine::Transform>> masterRigidTransforms;
  std::vector<engine::Vector3> rigidbodiesPosToCOM;
  std::vector<engine::Ref<engine::ConfigurableJoint>> slaveConfigurableJoints;  // null for a body without
  std::vector<engine::Quaternion> startLocalRotation;
  std::vector<engine::Quaternion> localToJointSpace;
  engine::JointDrive jointDrive;
  std::vector<engine::Vector3> forceLastError;
  int numOfRigids = 0;

  bool isAlive = true;
  float forceCoefficient = 1;
  float torqueCoefficient = 1;
  float angularDrag = 0;
  float drag = 0.1f;
  float maxAngularVelocity = 1000;
  float jointDamping = 0.6f;
  float PForce = 8;
  float DForce = 0.01f;
  float maxForce = 10;
  float maxJointTorque = 2000;
  bool useGravity = true;
  std::vector<float> maxForceProfile = std::vector<float>(kDefaultProfileLength, 1.0f);
  std::vector<float> maxJointTorqueProfile = std::vector<float>(kDefaultProfileLength, 1.0f);
  std::vector<float> jointDampingProfile = std::vector<float>(kDefaultProfileLength, 1.0f);
  std::vector<bool> limbProfile = std::vector<bool>(kDefaultProfileLength, true);

  // One physics step of following (see above). Switched off (isAlive false), every joint drive
  // goes slack and nothing else happens.
  void FollowAnimation();
  // Sets every joint's slerp drive (but the first body's, and those of switched-off bodies):
  // spring = profile x spring x torqueCoefficient, damper = profile x damper, the maximum force
  // read at set-up.
  void SetJointTorque(float spring, float damper);

  // The slave rigid bodies, in hierarchy order (empty until set up).
  const std::vector<engine::Ref<engine::Rigidbody>>& slaveRigidbodies() const { return slaveRigidbodies_; }
  bool isSetUp() const { return ready_; }

  void Start() override;

 private:
  std::vector<engine::Ref<engine::Rigidbody>> slaveRigidbodies_;
  bool ready_ = false;
};

}  // namespace Vantor
