/*
 * Checks the exact overlap tests against two independent sources: hand-placed pairs whose answer
 * follows from simple geometry, and Bullet's GJK/EPA distance on random pairs. Small builders fill
 * an OverlapShape with its kind, sizes and pose, and both tests feed those shapes to Overlaps.
 * Each pair is asked in both argument orders, because the answer must not depend on which shape
 * comes first.
 */
#include "engine/physics/detail/overlap.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

namespace engine::detail {
namespace {

using Kind = OverlapShape::Kind;

// Takes half extents: two boxes of half 1 touch when their centres are 2 apart.
OverlapShape Box(btVector3 half, btTransform pose) {
  OverlapShape s;
  s.kind = Kind::Box;
  s.half = half;
  s.pose = pose;
  return s;
}
OverlapShape Sphere(float r, btVector3 at) {
  OverlapShape s;
  s.kind = Kind::Sphere;
  s.radius = r;
  s.pose = btTransform(btQuaternion::getIdentity(), at);
  return s;
}
// halfHeight runs from the middle to a cap's centre, without the cap. With r 0.5 and halfHeight 1
// the tip lies at 1.5, so a sphere of radius 0.5 centred at 1.99 reaches down to 1.49 and
// overlaps. axis 0, 1 or 2 picks the shape's own x, y or z.
OverlapShape Capsule(float r, float halfHeight, int axis, btTransform pose) {
  OverlapShape s;
  s.kind = Kind::Capsule;
  s.radius = r;
  s.halfHeight = halfHeight;
  s.axis = axis;
  s.pose = pose;
  return s;
}
btTransform At(float x, float y, float z, btQuaternion q = btQuaternion::getIdentity()) {
  return btTransform(q, btVector3(x, y, z));
}

TEST(OverlapTest, TouchingAndNearMisses) {
  const btQuaternion turned45(btVector3(0, 1, 0), 3.14159265f / 4);
  const float diagonal = std::sqrt(2.0f);
  struct Case {
    const char* name;
    OverlapShape a, b;
    bool overlaps;
  };
  // Exact touching counts as overlap. The corner cases bracket the distance from (1, 1, 1) to
  // (1.3, 1.3, 1.3), 0.3 * sqrt(3) = 0.52, with radii 0.5 and 0.55. The capsule along the edge is
  // 0.1 * sqrt(2) = 0.14 away, inside its radius 0.2, and then 0.28, outside it.
  const Case cases[] = {
      {"boxes face to face, touching", Box({1, 1, 1}, At(0, 0, 0)), Box({1, 1, 1}, At(2, 0, 0)), true},
      {"boxes face to face, apart", Box({1, 1, 1}, At(0, 0, 0)), Box({1, 1, 1}, At(2.01f, 0, 0)), false},
      // A box turned 45 degrees about y: its edge reaches sqrt(2) along x.
      {"turned box, edge just in", Box({1, 1, 1}, At(0, 0, 0)),
       Box({1, 1, 1}, At(1 + diagonal - 0.01f, 0, 0, turned45)), true},
      {"turned box, edge just out", Box({1, 1, 1}, At(0, 0, 0)),
       Box({1, 1, 1}, At(1 + diagonal + 0.01f, 0, 0, turned45)), false},
      // Boxes turned about x and about z: the top edge of one crosses the bottom edge of the
      // other, and only the axis across both edges (y) tells them apart.
      {"edge across edge, apart", Box({1, 1, 1}, At(0, 0, 0, btQuaternion(btVector3(1, 0, 0), 0.7853982f))),
       Box({1, 1, 1}, At(0, 2 * diagonal + 0.01f, 0, btQuaternion(btVector3(0, 0, 1), 0.7853982f))), false},
      {"edge across edge, in", Box({1, 1, 1}, At(0, 0, 0, btQuaternion(btVector3(1, 0, 0), 0.7853982f))),
       Box({1, 1, 1}, At(0, 2 * diagonal - 0.01f, 0, btQuaternion(btVector3(0, 0, 1), 0.7853982f))), true},
      {"sphere at a box corner, apart", Box({1, 1, 1}, At(0, 0, 0)), Sphere(0.5f, {1.3f, 1.3f, 1.3f}), false},
      {"sphere at a box corner, in", Box({1, 1, 1}, At(0, 0, 0)), Sphere(0.55f, {1.3f, 1.3f, 1.3f}), true},
      {"sphere inside a box", Box({3, 3, 3}, At(0, 0, 0)), Sphere(0.1f, {0, 0, 0}), true},
      {"spheres touching", Sphere(1, {0, 0, 0}), Sphere(1, {2, 0, 0}), true},
      {"spheres apart", Sphere(1, {0, 0, 0}), Sphere(1, {2.01f, 0, 0}), false},
      {"capsule end at a sphere", Capsule(0.5f, 1, 1, At(0, 0, 0)), Sphere(0.5f, {0, 1.99f, 0}), true},
      {"capsule end past a sphere", Capsule(0.5f, 1, 1, At(0, 0, 0)), Sphere(0.5f, {0, 2.01f, 0}), false},
      {"crossed capsules", Capsule(0.2f, 2, 0, At(0, 0, 0)), Capsule(0.2f, 2, 2, At(0, 0.39f, 0)), true},
      {"crossed capsules apart", Capsule(0.2f, 2, 0, At(0, 0, 0)), Capsule(0.2f, 2, 2, At(0, 0.41f, 0)),
       false},
      {"capsule lying along a box edge", Box({1, 1, 1}, At(0, 0, 0)), Capsule(0.2f, 3, 2, At(1.1f, 1.1f, 0)),
       true},
      {"capsule along a box edge, apart", Box({1, 1, 1}, At(0, 0, 0)), Capsule(0.2f, 3, 2, At(1.2f, 1.2f, 0)),
       false},
      {"capsule through a box", Box({1, 1, 1}, At(0, 0, 0)), Capsule(0.01f, 5, 0, At(0, 0.5f, 0.5f)), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Overlaps(c.a, c.b), c.overlaps);
    EXPECT_EQ(Overlaps(c.b, c.a), c.overlaps);
    // Overlapping shapes must have overlapping bounds, or a search by bounds would lose the pair.
    // The converse does not hold: the sphere of radius 0.5 at the box corner has bounds from 0.8,
    // inside the box's, yet is apart.
    if (c.overlaps) {
      btVector3 amin, amax, bmin, bmax;
      c.a.Bounds(amin, amax);
      c.b.Bounds(bmin, bmax);
      for (int i = 0; i < 3; ++i) EXPECT_TRUE(amin[i] <= bmax[i] && bmin[i] <= amax[i]);
    }
  }
}

// Random pairs of every kind against Bullet's own GJK distance: wherever Bullet's answer is
// clear of touching by a millimetre, the exact tests agree with it.
TEST(OverlapTest, AgreesWithBulletsDistanceOnRandomPairs) {
  // The fixed seed repeats the same pairs from run to run of one build, so a reported pair index
  // can be reproduced.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> size(0.1f, 2.0f), place(-2.0f, 2.0f), angle(-3.14159f, 3.14159f);
  std::uniform_int_distribution<int> kind(0, 2), axis(0, 2);
  // The same solid twice, once for each side of the comparison; geom.pose serves both.
  struct Made {
    OverlapShape geom;
    std::unique_ptr<btConvexShape> shape;
  };
  auto make = [&] {
    Made m;
    btTransform pose(btQuaternion(btVector3(place(rng), place(rng), place(rng)).normalized(), angle(rng)),
                     btVector3(place(rng), place(rng), place(rng)));
    switch (kind(rng)) {
      case 0: {
        btVector3 half(size(rng), size(rng), size(rng));
        m.geom = Box(half, pose);
        auto box = std::make_unique<btBoxShape>(half);
        box->setMargin(0);  // a sharp box, as the exact test has it
        m.shape = std::move(box);
        break;
      }
      case 1: {
        float r = size(rng);
        m.geom = Sphere(r, pose.getOrigin());
        m.shape = std::make_unique<btSphereShape>(r);
        break;
      }
      default: {
        float r = size(rng) * 0.5f, hh = size(rng);
        int a = axis(rng);
        m.geom = Capsule(r, hh, a, pose);
        // Bullet takes the whole distance between the cap centres, hence 2 * hh, and has a
        // separate class for each axis, the plain one lying along y.
        if (a == 0)
          m.shape = std::make_unique<btCapsuleShapeX>(r, 2 * hh);
        else if (a == 1)
          m.shape = std::make_unique<btCapsuleShape>(r, 2 * hh);
        else
          m.shape = std::make_unique<btCapsuleShapeZ>(r, 2 * hh);
      }
    }
    return m;
  };
  int compared = 0, overlapping = 0;
  for (int i = 0; i < 4000; ++i) {
    Made a = make(), b = make();
    btGjkEpaSolver2::sResults r;
    float gap;
    // Distance measures the shapes without their margins, and a sphere's or capsule's margin is
    // its radius, so both are subtracted. Two spheres of radius 1 with centres 1.5 apart give 1.5
    // - 1 - 1 = -0.5. It fails once the cores themselves meet; Penetration then supplies a
    // negative distance with margins already included.
    if (btGjkEpaSolver2::Distance(a.shape.get(), a.geom.pose, b.shape.get(), b.geom.pose, btVector3(1, 0, 0),
                                  r))
      gap = r.distance - a.shape->getMargin() - b.shape->getMargin();
    else if (btGjkEpaSolver2::Penetration(a.shape.get(), a.geom.pose, b.shape.get(), b.geom.pose,
                                          btVector3(1, 0, 0), r))
      gap = r.distance;
    else
      continue;
    // This close to touching, rounding may decide either answer, so the pair is left out of the
    // counts too.
    if (std::fabs(gap) < 1e-3f) continue;
    ++compared;
    overlapping += gap < 0;
    SCOPED_TRACE("pair " + std::to_string(i) + ", gap " + std::to_string(gap));
    ASSERT_EQ(Overlaps(a.geom, b.geom), gap < 0);
    ASSERT_EQ(Overlaps(b.geom, a.geom), gap < 0);
  }
  // Both answers are well represented.
  EXPECT_GT(compared, 3500);
  // With the next check this keeps over 1000 pairs on each side, so a test that always gave one
  // answer could not pass.
  EXPECT_GT(overlapping, 1000);
  EXPECT_LT(overlapping, compared - 1000);
}

}  // namespace
}  // namespace engine::detail
