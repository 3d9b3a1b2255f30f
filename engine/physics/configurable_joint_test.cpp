#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/box_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

class ConfigurableJointTest : public testing::EngineTest {
 protected:
  GameObject& Arm(const char* name, Vector3 at, Transform* parent = nullptr) {
    GameObject& arm = Create(name, parent);
    arm.transform().SetPosition(at);
    arm.AddComponent<BoxCollider>().SetSize({0.2f, 0.2f, 1});
    arm.AddComponent<Rigidbody>();
    return arm;
  }
  static void LockPosition(ConfigurableJoint& j) {
    j.SetXMotion(ConfigurableJointMotion::Locked);
    j.SetYMotion(ConfigurableJointMotion::Locked);
    j.SetZMotion(ConfigurableJointMotion::Locked);
  }
};

TEST_F(ConfigurableJointTest, SlerpDriveTurnsTheBodyTowardsItsTarget) {
  GameObject& arm = Arm("Arm", {0, 2, 0});
  arm.GetComponent<Rigidbody>()->SetUseGravity(false);
  auto& joint = arm.AddComponent<ConfigurableJoint>();
  LockPosition(joint);
  joint.SetSlerpDrive({50, 5, 1000});
  Quaternion target = Quaternion::Euler(0, 60, 0);
  joint.SetTargetRotation(target);
  StepPhysics(5);
  float early = Quaternion::Angle(arm.transform().rotation(), Quaternion::Inverse(target));
  EXPECT_LT(early, 60);
  AdvanceSeconds(3);
  // The joint turns to the inverse of its target, as joint-space targets do.
  EXPECT_LT(Quaternion::Angle(arm.transform().rotation(), Quaternion::Inverse(target)), 1.0f);
  EXPECT_NEAR(Vector3::Distance(arm.transform().position(), {0, 2, 0}), 0, 1e-3f);
  // A weak maximum force cannot hold a far target against a strong counter-spin.
  joint.SetSlerpDrive({50, 5, 0.01f});
  arm.GetComponent<Rigidbody>()->SetAngularVelocity({0, 3, 0});
  StepPhysics(10);
  EXPECT_GT(Quaternion::Angle(arm.transform().rotation(), Quaternion::Inverse(target)), 20);
}

TEST_F(ConfigurableJointTest, TargetFromLocalRotationReachesThatRotationUnderTheConnectedBody) {
  // The usual conversion of a wanted local rotation T into a joint target, with joint axes that
  // differ from the body's: target = inverse(J) * inverse(T) * start * J.
  GameObject& torso = Create("Torso");
  torso.transform().SetPosition({0, 3, 0});
  torso.transform().SetEulerAngles({0, 45, 0});
  torso.AddComponent<SphereCollider>();
  auto& torsoBody = torso.AddComponent<Rigidbody>();
  torsoBody.SetIsKinematic(true);
  GameObject& limb = Create("Limb", &torso.transform());
  limb.transform().SetLocalPosition({0, -1.5f, 0});
  limb.AddComponent<BoxCollider>().SetSize({0.2f, 1, 0.2f});
  auto& limbBody = limb.AddComponent<Rigidbody>();
  limbBody.SetUseGravity(false);
  auto& joint = limb.AddComponent<ConfigurableJoint>();
  joint.SetConnectedBody(&torsoBody);
  joint.SetAxis({0, 0, 1});
  joint.SetSecondaryAxis({0, 1, 0});
  LockPosition(joint);
  joint.SetSlerpDrive({200, 10, 10000});
  Quaternion J = Quaternion::LookRotation(Vector3::Cross({0, 0, 1}, {0, 1, 0}), {0, 1, 0});
  Quaternion start = limb.transform().localRotation() * J;
  Quaternion wanted = Quaternion::Euler(30, 0, 20);
  joint.SetTargetRotation(Quaternion::Inverse(J) * Quaternion::Inverse(wanted) * start);
  AdvanceSeconds(3);
  EXPECT_LT(Quaternion::Angle(limb.transform().localRotation(), wanted), 1.0f);
  // The jointed bodies do not collide with each other.
  EXPECT_NEAR(Vector3::Distance(limb.transform().localPosition(), {0, -1.5f, 0}), 0, 1e-3f);
}

TEST_F(ConfigurableJointTest, ALockedAnchorHoldsAPendulum) {
  GameObject& bob = Create("Bob");
  bob.transform().SetPosition({0, 4, 0});
  bob.AddComponent<SphereCollider>().SetRadius(0.2f);
  auto& rb = bob.AddComponent<Rigidbody>();
  auto& joint = bob.AddComponent<ConfigurableJoint>();
  joint.SetAnchor({0, 2, 0});  // the pivot 2 m above the bob
  LockPosition(joint);
  rb.SetVelocity({3, 0, 0});
  float lowest = 10, highest = -10;
  for (int i = 0; i < 150; ++i) {
    StepPhysics(1);
    Vector3 pivot = bob.transform().TransformPoint({0, 2, 0});
    ASSERT_LT(Vector3::Distance(pivot, {0, 6, 0}), 0.05f) << "step " << i;
    lowest = std::min(lowest, bob.transform().position().y);
    highest = std::max(highest, bob.transform().position().x);
  }
  EXPECT_GT(highest, 1.0f);  // it swung out
  EXPECT_GT(lowest, 3.95f);
}

TEST_F(ConfigurableJointTest, BodiesInsideOtherBodiesKeepTheirOwnPoses) {
  // A ragdoll-like chain: the child body joins the world before its parent does.
  GameObject& floor = Create("Floor");
  floor.transform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<BoxCollider>().SetSize({20, 1, 20});
  GameObject& hips = Create("Hips");
  hips.transform().SetPosition({0, 3, 0});
  GameObject& thigh = Create("Thigh", &hips.transform());
  thigh.transform().SetLocalPosition({0, -1, 0});
  thigh.AddComponent<BoxCollider>().SetSize({0.3f, 0.8f, 0.3f});
  thigh.AddComponent<Rigidbody>();
  hips.AddComponent<BoxCollider>().SetSize({0.6f, 0.4f, 0.4f});
  auto& hipsBody = hips.AddComponent<Rigidbody>();
  auto& joint = thigh.AddComponent<ConfigurableJoint>();
  joint.SetConnectedBody(&hipsBody);
  joint.SetAnchor({0, 0.5f, 0});
  LockPosition(joint);
  joint.SetAngularXMotion(ConfigurableJointMotion::Locked);
  joint.SetAngularYMotion(ConfigurableJointMotion::Locked);
  joint.SetAngularZMotion(ConfigurableJointMotion::Locked);
  hipsBody.SetVelocity({1, 0, 0});
  for (int i = 0; i < 25; ++i) {
    StepPhysics(1);
    // Flying and turning as one piece: the child keeps its place in the parent's frame, it is
    // not shifted a second time by the parent's move.
    Vector3 local = hips.transform().InverseTransformPoint(thigh.transform().position());
    ASSERT_NEAR(Vector3::Distance(local, {0, -1, 0}), 0, 0.01f) << "step " << i;
  }
  // The pair's centre of mass carries half the hips' momentum.
  Vector3 centre = (hips.transform().position() + thigh.transform().position()) * 0.5f;
  EXPECT_NEAR(centre.x, 0.5f * 0.5f, 0.02f);
}

TEST_F(ConfigurableJointTest, AJointWithoutARigidbodyIsLogged) {
  GameObject& lone = Create("Lone");
  lone.AddComponent<ConfigurableJoint>();
  StepPhysics(3);
  EXPECT_EQ(
      log().Count("ConfigurableJoint on 'Lone' needs a Rigidbody on its object; the joint does nothing"), 1);
}

TEST_F(ConfigurableJointTest, AJointToABodyWithoutCollidersHoldsItWhereItsTransformMovedIt) {
  // A kinematic anchor without colliders is carried around by its transform for a while; a
  // body then jointed to it, locked in place, stays where it was put, at the anchor's pose now.
  GameObject& anchor = Create("Anchor");
  anchor.AddComponent<Rigidbody>().SetIsKinematic(true);
  StepPhysics(2);
  for (int i = 1; i <= 5; ++i) {
    anchor.transform().SetPosition({static_cast<float>(i), 2, 0});
    StepPhysics(1);
  }
  GameObject& arm = Arm("Arm", {5, 2, 1});
  auto& joint = arm.AddComponent<ConfigurableJoint>();
  joint.SetConnectedBody(anchor.GetComponent<Rigidbody>());
  LockPosition(joint);
  StepPhysics(30);
  EXPECT_NEAR(Vector3::Distance(arm.transform().position(), {5, 2, 1}), 0, 0.05f);
}

}  // namespace
}  // namespace engine
