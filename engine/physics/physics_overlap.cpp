#include "engine/physics/detail/overlap.h"

// The tests follow Ericson, Real-Time Collision Detection: 4.4.1 (two boxes by 15 separating
// axes), 5.1.3 (closest point on a box), 5.1.2 and 5.1.9 (closest points of segments). A box
// against a capsule is the squared distance from the capsule's segment to the box, which is a
// piecewise quadratic in the segment parameter: its pieces end where a coordinate crosses a
// face plane, so the minimum is found exactly on at most seven pieces.

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::detail {

namespace {

using Kind = OverlapShape::Kind;

// Parallel edges make a cross-product axis near zero; this keeps such an axis from claiming a
// separation that rounding produced.
constexpr float kAxisEpsilon = 1e-6f;

btVector3 AxisVector(int axis) { return btVector3(axis == 0, axis == 1, axis == 2); }

void Segment(const OverlapShape& c, btVector3& p, btVector3& q) {
  btVector3 d = c.pose.getBasis() * (AxisVector(c.axis) * c.halfHeight);
  p = c.pose.getOrigin() - d;
  q = c.pose.getOrigin() + d;
}

float PointSegmentDistance2(const btVector3& x, const btVector3& p, const btVector3& q) {
  btVector3 d = q - p;
  float len2 = d.length2();
  float t = len2 > 0 ? std::clamp((x - p).dot(d) / len2, 0.0f, 1.0f) : 0.0f;
  return (x - (p + d * t)).length2();
}

float SegmentSegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                              const btVector3& q2) {
  btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = d1.length2(), e = d2.length2(), f = d2.dot(r);
  float s = 0, t = 0;
  if (a <= 1e-12f && e <= 1e-12f) return r.length2();
  if (a <= 1e-12f) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = d1.dot(r);
    if (e <= 1e-12f) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = d1.dot(d2), denom = a * e - b * b;
      s = denom > 0 ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

// Squared distance from a point in the box's frame to the box.
float PointBoxDistance2(const btVector3& local, const btVector3& half) {
  float sum = 0;
  for (int i = 0; i < 3; ++i) {
    float v = local[i], h = half[i];
    if (v < -h) sum += (v + h) * (v + h);
    if (v > h) sum += (v - h) * (v - h);
  }
  return sum;
}

// Squared distance from the segment p + t d (t in [0, 1], box frame) to the box.
float SegmentBoxDistance2(const btVector3& p, const btVector3& d, const btVector3& half) {
  float cuts[8];
  int n = 0;
  cuts[n++] = 0;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) continue;
    for (float plane : {-half[i], half[i]}) {
      float t = (plane - p[i]) / d[i];
      if (t > 0 && t < 1) cuts[n++] = t;
    }
  }
  cuts[n++] = 1;
  // At most eight values: an insertion sort.
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && cuts[j - 1] > cuts[j]; --j) std::swap(cuts[j - 1], cuts[j]);
  float best = PointBoxDistance2(p, half);
  for (int k = 0; k + 1 < n; ++k) {
    float t0 = cuts[k], t1 = cuts[k + 1];
    if (!(t1 > t0)) continue;
    // On this piece each coordinate stays below, inside or above its slab: the squared distance
    // is sum (p_i + t d_i - bound_i)^2 over the axes outside, minimal where its slope is zero.
    float mid = 0.5f * (t0 + t1), num = 0, den = 0;
    for (int i = 0; i < 3; ++i) {
      float v = p[i] + mid * d[i];
      if (v < -half[i] || v > half[i]) {
        float bound = v < -half[i] ? -half[i] : half[i];
        num += d[i] * (p[i] - bound);
        den += d[i] * d[i];
      }
    }
    float t = den > 0 ? std::clamp(-num / den, t0, t1) : t0;
    best = std::min({best, PointBoxDistance2(p + d * t, half), PointBoxDistance2(p + d * t1, half)});
    if (best == 0) break;
  }
  return best;
}

bool BoxBox(const OverlapShape& a, const OverlapShape& b) {
  const btMatrix3x3& A = a.pose.getBasis();
  const btMatrix3x3& B = b.pose.getBasis();
  btVector3 ax[3] = {A.getColumn(0), A.getColumn(1), A.getColumn(2)};
  btVector3 bx[3] = {B.getColumn(0), B.getColumn(1), B.getColumn(2)};
  float R[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = ax[i].dot(bx[j]);
      absR[i][j] = std::fabs(R[i][j]) + kAxisEpsilon;
    }
  btVector3 d = b.pose.getOrigin() - a.pose.getOrigin();
  float t[3] = {d.dot(ax[0]), d.dot(ax[1]), d.dot(ax[2])};
  const btVector3& ea = a.half;
  const btVector3& eb = b.half;
  for (int i = 0; i < 3; ++i) {
    float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::fabs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    float tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
    if (std::fabs(tj) > ra + eb[j]) return false;
  }
  // The nine axes a_i x b_j.
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      float tl = t[i2] * R[i1][j] - t[i1] * R[i2][j];
      if (std::fabs(tl) > ra + rb) return false;
    }
  }
  return true;
}

bool SphereBox(const OverlapShape& s, const OverlapShape& box) {
  btVector3 local = box.pose.invXform(s.pose.getOrigin());
  return PointBoxDistance2(local, box.half) <= s.radius * s.radius;
}

bool CapsuleBox(const OverlapShape& c, const OverlapShape& box) {
  btVector3 p, q;
  Segment(c, p, q);
  btVector3 lp = box.pose.invXform(p), lq = box.pose.invXform(q);
  return SegmentBoxDistance2(lp, lq - lp, box.half) <= c.radius * c.radius;
}

bool SphereSphere(const OverlapShape& a, const OverlapShape& b) {
  float r = a.radius + b.radius;
  return (a.pose.getOrigin() - b.pose.getOrigin()).length2() <= r * r;
}

bool CapsuleSphere(const OverlapShape& c, const OverlapShape& s) {
  btVector3 p, q;
  Segment(c, p, q);
  float r = c.radius + s.radius;
  return PointSegmentDistance2(s.pose.getOrigin(), p, q) <= r * r;
}

bool CapsuleCapsule(const OverlapShape& a, const OverlapShape& b) {
  btVector3 p1, q1, p2, q2;
  Segment(a, p1, q1);
  Segment(b, p2, q2);
  float r = a.radius + b.radius;
  return SegmentSegmentDistance2(p1, q1, p2, q2) <= r * r;
}

}  // namespace

void OverlapShape::Bounds(btVector3& min, btVector3& max) const {
  btVector3 extent(0, 0, 0);
  const btMatrix3x3& basis = pose.getBasis();
  switch (kind) {
    case Kind::Box:
      extent = basis.absolute() * half;
      break;
    case Kind::Sphere:
      extent = btVector3(radius, radius, radius);
      break;
    case Kind::Capsule: {
      btVector3 d = basis * (AxisVector(axis) * halfHeight);
      extent =
          btVector3(std::fabs(d.x()), std::fabs(d.y()), std::fabs(d.z())) + btVector3(radius, radius, radius);
      break;
    }
    case Kind::None:
      break;
  }
  // A little slack, so that rounding never keeps touching shapes' boxes apart.
  extent += btVector3(1e-4f, 1e-4f, 1e-4f);
  min = pose.getOrigin() - extent;
  max = pose.getOrigin() + extent;
}

bool Overlaps(const OverlapShape& a, const OverlapShape& b) {
  const OverlapShape* x = &a;
  const OverlapShape* y = &b;
  // Order the pair Box < Sphere < Capsule (by kind) so each combination has one test.
  if (x->kind > y->kind) std::swap(x, y);
  switch (x->kind) {
    case Kind::Box:
      if (y->kind == Kind::Box) return BoxBox(*x, *y);
      if (y->kind == Kind::Sphere) return SphereBox(*y, *x);
      if (y->kind == Kind::Capsule) return CapsuleBox(*y, *x);
      return false;
    case Kind::Sphere:
      if (y->kind == Kind::Sphere) return SphereSphere(*x, *y);
      if (y->kind == Kind::Capsule) return CapsuleSphere(*y, *x);
      return false;
    case Kind::Capsule:
      return y->kind == Kind::Capsule && CapsuleCapsule(*x, *y);
    case Kind::None:
      return false;
  }
  return false;
}

}  // namespace engine::detail
