/*
 * Checks ray casts and sphere overlaps through the public Physics calls against small scenes laid
 * out mainly along the z axis, so that expected distances follow from box faces half a metre from
 * their centres. Most tests query without stepping the simulation first, which also shows that
 * queries pick up scene changes themselves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

// Supplies the boxes most tests aim at. They sit at x = y = 0, so a ray from the origin along +z
// meets them in order of z.
class PhysicsQueryTest : public testing::EngineTest {
 protected:
  // A 1 m box whose near face is at z - 0.5.
  GameObject& Wall(const char* name, float z, int layer) {
    GameObject& w = Create(name);
    w.transform().SetPosition({0, 0, z});
    w.AddComponent<BoxCollider>();
    w.SetLayer(layer);
    return w;
  }
};

// Runs one scene through a table of masks and lengths. The box at 5 has its near face at 4.5, so a
// ray of length 4 falls short, and with layer 0 masked out the box at 10 is found at 9.5.
TEST_F(PhysicsQueryTest, ARayHitsTheNearestColliderInTheMaskAndMissesTheOthers) {
  GameObject& first = Wall("First", 5, 0);
  GameObject& second = Wall("Second", 10, 8);
  Wall("Third", 15, 9);
  struct Case {
    const char* name;
    LayerMask mask;
    float maxDistance;
    GameObject* expected;
    float distance;
  };
  const Case cases[] = {
      {"all layers", Physics::AllLayers, Mathf::Infinity, &first, 4.5f},
      {"layer 8 only", 1u << 8, Mathf::Infinity, &second, 9.5f},
      {"layers 8 and 9", (1u << 8) | (1u << 9), 100, &second, 9.5f},
      {"no layer in the mask", 1u << 3, Mathf::Infinity, nullptr, 0},
      {"too short", Physics::AllLayers, 4, nullptr, 0},
  };
  StepPhysics(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    // The direction has length 2 on purpose: distances must come out in world units, not in
    // multiples of the direction.
    bool found = Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, c.maxDistance, c.mask);
    EXPECT_EQ(found, c.expected != nullptr);
    // The overload without a hit must agree with the one that fills it.
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask), found);
    if (!found || !c.expected) continue;
    EXPECT_EQ(&hit.collider->gameObject(), c.expected);
    EXPECT_EQ(hit.transform, &c.expected->transform());
    // The walls have no Rigidbody, which is why the transform above is the wall's own.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
  }
}

// There is no StepPhysics here. Creating, moving and disabling the collider must each show in the
// very next query. At x = 10 the box spans 9.5 to 10.5, so the ray at x = 0 misses it.
TEST_F(PhysicsQueryTest, QueriesSeeNewAndMovedCollidersBeforeAnyStep) {
  GameObject& w = Wall("Wall", 5, 0);
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  w.transform().SetPosition({10, 0, 5});
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  EXPECT_TRUE(Physics::Raycast({10, 0, 0}, {0, 0, 1}));
  w.GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({10, 0, 0}, {0, 0, 1}));
}

// The zone stands in front of a solid box, so the name of the hit tells whether triggers counted.
// A call without an explicit choice follows the global setting, while Collide and Ignore override
// it in either state.
TEST_F(PhysicsQueryTest, TriggersAreHitOnlyWhenAsked) {
  GameObject& zone = Wall("Zone", 5, 0);
  zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
  Wall("Behind", 10, 0);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->name(), "Behind");
  ASSERT_TRUE(
      Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider->name(), "Zone");
  Physics::SetQueriesHitTriggers(true);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->name(), "Zone");
  ASSERT_TRUE(
      Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->name(), "Behind");
}

// The car has a box and a child sphere under one Rigidbody. The hit must name the child as
// collider but the car as body and transform.
TEST_F(PhysicsQueryTest, AHitOnAChildColliderNamesTheBody) {
  GameObject& car = Create("Car");
  car.transform().SetPosition({0, 0, 8});
  auto& rb = car.AddComponent<Rigidbody>();
  rb.SetIsKinematic(true);
  // Shifted to x = 3, the box spans 2.5 to 3.5 and leaves the central ray to the bumper.
  car.AddComponent<BoxCollider>().SetCenter({3, 0, 0});
  GameObject& bumper = Create("Bumper", &car.transform());
  bumper.transform().SetLocalPosition({0, 0, -2});
  bumper.AddComponent<SphereCollider>();
  bumper.SetLayer(4);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, bumper.GetComponent<SphereCollider>());
  EXPECT_EQ(hit.rigidbody, &rb);
  EXPECT_EQ(hit.transform, &car.transform());
  // The bumper's centre is at 8 - 2 = 6 and its radius is 0.5, so the ray meets it at 5.5.
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
  // The child's own layer decides the mask, also inside a compound body.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, ~(1u << 4)) == false);
  // With the bumper's layer still masked out, the box is hit on layer 0: rejecting one child must
  // not reject the whole body.
  ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, hit, 100, ~(1u << 4)));
  EXPECT_EQ(hit.collider, car.GetComponent<BoxCollider>());
}

// The near faces lie at z = 1.5 and z = -1.5. From the origin a radius of 1.4 reaches neither and
// 1.6 reaches both, while a sphere at 1.2 with radius 0.8 extends to 2.0, inside the first box.
TEST_F(PhysicsQueryTest, CheckSphereAndOverlapSphere) {
  Wall("Near", 2, 0);
  Wall("Masked", -2, 6);
  EXPECT_TRUE(Physics::CheckSphere({0, 0, 1.2f}, 0.8f));
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 1.4f));
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 1.4f, 1u << 7));
  EXPECT_FALSE(Physics::CheckSphere({0, 5, 0}, 1));
  auto all = Physics::OverlapSphere({0, 0, 0}, 1.6f);
  ASSERT_EQ(all.size(), 2u);
  // The order is part of the expectation: the box created first comes first.
  EXPECT_EQ(all[0]->name(), "Near");
  EXPECT_EQ(all[1]->name(), "Masked");
  auto unmasked = Physics::OverlapSphere({0, 0, 0}, 1.6f, 1u << 6);
  ASSERT_EQ(unmasked.size(), 1u);
  EXPECT_EQ(unmasked[0]->name(), "Masked");
}

// The rays start towards the wall and the spheres are centred inside it, so with valid values they
// would hit. It is the zero direction, NaN, negative length or zero radius that must make them
// fail.
TEST_F(PhysicsQueryTest, BadQueriesReturnNothing) {
  Wall("Wall", 5, 0);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));
  EXPECT_FALSE(Physics::Raycast({NAN, 0, 0}, {0, 0, 1}));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, -1));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, NAN));
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 5}, 0));
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 5}, NAN));
}

}  // namespace
}  // namespace engine
