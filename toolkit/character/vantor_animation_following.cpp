/*
 * Drives a ragdoll towards an animated pose with velocity changes and joint targets. Start
 * flattens both hierarchies and fills parallel arrays with one entry per rigid body, so a single
 * index reaches a body, its joint, its master transform and its profile values. FollowAnimation
 * works from those arrays and calls SetJointTorque before it pushes the bodies. It does nothing
 * until Start has run to its end, since an early return there leaves ready_ false.
 */
#include "toolkit/character/vantor_animation_following.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "toolkit/character/vantor_collision_detector.h"
#include "toolkit/character/vantor_humanoid_set_up.h"
#include "toolkit/character/vantor_slave_controller.h"

namespace Vantor {

using engine::Quaternion;
using engine::Vector3;

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Every transform under root, root included, parents before children.
void Collect(engine::Transform& root, std::vector<engine::Ref<engine::Transform>>& out) {
  // Depth first in child order, so two trees of the same shape give matching parts the same index.
  out.emplace_back(&root);
  for (engine::Transform* child : root.children()) Collect(*child, out);
}

std::string TextOf(const engine::GameObject& object) { return object.name() + " (GameObject)"; }

}  // namespace

void Vantor_AnimationFollowing::Start() {
  auto* setUp = GetComponentInParent<Vantor_HumanoidSetUp>();
  if (!setUp) {
    engine::Debug::LogError("Vantor_AnimationFollowing on '" + gameObject().name() +
                            "' is not under a Vantor_HumanoidSetUp");
    return;
  }
  slave = setUp->slaveRoot;
  master = setUp->masterRoot;
  if (!slave || !master) return;  // the set-up has reported what is missing
  slaveTransforms.clear();
  masterTransforms.clear();
  Collect(*slave, slaveTransforms);
  Collect(*master, masterTransforms);
  // Pairing goes by index alone and names are not compared, so one extra transform would shift the
  // pairs after it.
  if (slaveTransforms.size() != masterTransforms.size()) {
    engine::Debug::LogWarning("Master transform count does not equal slave transform count.\n");
    return;
  }

  numOfRigids = 0;
  for (auto& t : slaveTransforms)
    if (t->GetComponent<engine::Rigidbody>()) ++numOfRigids;
  const auto n = static_cast<std::size_t>(numOfRigids);
  slaveRigidTransforms.assign(n, nullptr);
  masterRigidTransforms.assign(n, nullptr);
  rigidbodiesPosToCOM.assign(n, Vector3::zero());
  slaveConfigurableJoints.assign(n, nullptr);
  startLocalRotation.assign(n, Quaternion::identity());
  localToJointSpace.assign(n, Quaternion::identity());
  forceLastError.assign(n, Vector3::zero());
  slaveRigidbodies_.assign(n, nullptr);
  // Profiles shorter than the skeleton are extended with the default entries.
  if (maxForceProfile.size() < n) maxForceProfile.resize(n, 1.0f);
  if (maxJointTorqueProfile.size() < n) maxJointTorqueProfile.resize(n, 1.0f);
  if (jointDampingProfile.size() < n) jointDampingProfile.resize(n, 1.0f);
  if (limbProfile.size() < n) limbProfile.resize(n, true);

  Vantor_SlaveController* slaveController = setUp->slaveController.get();
  std::size_t i = 0;
  // j walks all transforms while i counts bodies: if only transforms 0 and 2 have bodies,
  // transform 2 becomes entry 1 and pairs with masterTransforms[2].
  for (std::size_t j = 0; j < slaveTransforms.size(); ++j) {
    engine::Transform& st = *slaveTransforms[j];
    auto* body = st.GetComponent<engine::Rigidbody>();
    if (!body) continue;
    slaveRigidTransforms[i] = &st;
    masterRigidTransforms[i] = masterTransforms[j];
    slaveRigidbodies_[i] = body;
    rigidbodiesPosToCOM[i] = body->centerOfMass();
    if (auto* joint = st.GetComponent<engine::ConfigurableJoint>()) {
      slaveConfigurableJoints[i] = joint;
      // The joint's own frame, with z from the cross product and y from the secondary axis. Axis
      // (1,0,0) and secondary (0,1,0) give forward (0,0,1), and the rotation is identity.
      const Vector3 forward = Vector3::Cross(joint->axis(), joint->secondaryAxis());
      localToJointSpace[i] = Quaternion::LookRotation(forward, joint->secondaryAxis());
      startLocalRotation[i] = st.localRotation() * localToJointSpace[i];
      jointDrive = joint->slerpDrive();
      joint->SetSlerpDrive(jointDrive);
    } else if (i != 0) {
      // Only entry 0 may lack a joint; for a later body the set-up ends here and following stays
      // off.
      std::ostringstream text;
      text << "Rigidbody " << TextOf(st.gameObject()) << " doesn't have configurable joint\n";
      engine::Debug::LogWarning(text.str());
      return;
    }
    auto& detector = st.gameObject().AddComponent<Vantor_CollisionDetector>();
    detector.slaveController = slaveController;
    detector.layerMask = setUp->dontLooseStrengthLayerMask;
    ++i;
  }

  for (auto& body : slaveRigidbodies_) {
    body->SetUseGravity(useGravity);
    body->SetAngularDrag(angularDrag);
    body->SetDrag(drag);
    body->SetMaxAngularVelocity(maxAngularVelocity);
  }
  for (std::size_t k = 1; k < n; ++k)
    if (auto* joint = slaveConfigurableJoints[k].get()) {
      joint->SetAngularXMotion(engine::ConfigurableJointMotion::Limited);
      joint->SetAngularYMotion(engine::ConfigurableJointMotion::Limited);
      joint->SetAngularZMotion(engine::ConfigurableJointMotion::Limited);
    }
  ready_ = true;
}

void Vantor_AnimationFollowing::SetJointTorque(float spring, float damper) {
  for (std::size_t i = 1; i < slaveConfigurableJoints.size(); ++i) {
    engine::ConfigurableJoint* joint = slaveConfigurableJoints[i].get();
    if (!joint || !limbProfile[i]) continue;
    engine::JointDrive drive;
    // Only the spring scales with torqueCoefficient: profile 0.5, spring 2000 and coefficient 0.1
    // give 100, while the damper is unaffected.
    drive.positionSpring = maxJointTorqueProfile[i] * spring * torqueCoefficient;
    drive.positionDamper = jointDampingProfile[i] * damper;
    drive.maximumForce = jointDrive.maximumForce;
    if (std::isfinite(drive.positionSpring) && std::isfinite(drive.positionDamper))
      joint->SetSlerpDrive(drive);
  }
}

void Vantor_AnimationFollowing::FollowAnimation() {
  if (!ready_) return;
  if (!isAlive) {
    SetJointTorque(0, 0);
    return;
  }
  SetJointTorque(maxJointTorque, jointDamping);
  const float dt = engine::Time::fixedDeltaTime;
  for (std::size_t i = 0; i < slaveRigidbodies_.size(); ++i) {
    // A switched-off limb gets no push or target, and SetJointTorque leaves its drive as it was,
    // even when isAlive is false.
    if (!limbProfile[i]) continue;
    engine::Rigidbody* body = slaveRigidbodies_[i].get();
    engine::Transform* masterBody = masterRigidTransforms[i].get();
    if (!body || !masterBody) continue;
    // Written again each step so that changes made to the public settings after Start take hold.
    body->SetDrag(drag);
    body->SetAngularDrag(angularDrag);
    body->SetMaxAngularVelocity(maxAngularVelocity);
    body->SetUseGravity(useGravity);

    // Where the slave's centre of mass would lie if the body sat exactly on its master transform.
    const Vector3 target = masterBody->position() + masterBody->rotation() * rigidbodiesPosToCOM[i];
    const Vector3 error = target - body->worldCenterOfMass();
    // With PForce 8, DForce 0.01 and a step of 0.02 s, an error growing from 0.08 to 0.1 gives
    // (0.1 + 0.02 x 0.5) x 8 = 0.88.
    const Vector3 signal = (error + (error - forceLastError[i]) * (DForce / dt)) * PForce;
    // A NaN kept here would spoil the next step's difference too, so zero is stored instead.
    forceLastError[i] = Finite(error) ? error : Vector3::zero();
    // A limb at its target gets the zero vector, never a normalised zero.
    const float limit = std::max(0.0f, maxForce * maxForceProfile[i] * forceCoefficient);
    const Vector3 force = Vector3::ClampMagnitude(signal, limit);
    if (Finite(force)) body->AddForce(force, engine::ForceMode::VelocityChange);

    // The first body is moved by the push alone; its rotation is not driven here.
    if (i == 0) continue;
    if (engine::ConfigurableJoint* joint = slaveConfigurableJoints[i].get()) {
      // startLocalRotation already holds the starting rotation times the joint frame, so a master
      // in the slave's starting local rotation cancels out to identity.
      const Quaternion targetRotation = Quaternion::Inverse(localToJointSpace[i]) *
                                        Quaternion::Inverse(masterBody->localRotation()) *
                                        startLocalRotation[i];
      if (Finite(targetRotation)) joint->SetTargetRotation(targetRotation);
    }
  }
}

}  // namespace Vantor
