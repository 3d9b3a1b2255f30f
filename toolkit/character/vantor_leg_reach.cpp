#include "toolkit/character/vantor_leg_reach.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"

namespace Vantor {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

void Vantor_LegReach::LateUpdate() {
  if (leftThigh && leftShin && leftTarget) Solve(*leftThigh, *leftShin, *leftTarget);
  if (rightThigh && rightShin && rightTarget) Solve(*rightThigh, *rightShin, *rightTarget);
}

void Vantor_LegReach::Solve(engine::Transform& thigh, engine::Transform& shin,
                            const engine::Transform& target) const {
  engine::Transform* hips = thigh.parent();
  if (!hips) return;
  const float l1 = std::max(0.01f, thighLength), l2 = std::max(0.01f, shinLength);
  const Vector3 goal = target.position() + Vector3{0, footLift, 0};
  const Vector3 p = hips->InverseTransformPoint(goal) - thigh.localPosition();
  // In the hips' y-z plane: the angle of the hip-to-foot line from straight down towards +z.
  const float reach = std::sqrt(p.y * p.y + p.z * p.z);
  const float alpha = std::atan2(p.z, -p.y);
  const float d = Mathf::Clamp(reach, std::fabs(l1 - l2) + 1e-3f, l1 + l2 - 1e-4f);
  const float atHip = std::acos(Mathf::Clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1.0f, 1.0f));
  const float atKnee = std::acos(Mathf::Clamp((l1 * l1 + l2 * l2 - d * d) / (2 * l1 * l2), -1.0f, 1.0f));
  // A positive turn about x swings a hanging bone backwards: the thigh turns forward by
  // alpha + atHip, the shin back by the knee's bend.
  const float thighAngle = -(alpha + atHip) * Mathf::Rad2Deg;
  const float kneeAngle = (Mathf::PI - atKnee) * Mathf::Rad2Deg;
  if (!std::isfinite(thighAngle) || !std::isfinite(kneeAngle)) return;
  thigh.SetLocalRotation(Quaternion::AngleAxis(thighAngle, Vector3::right()));
  shin.SetLocalRotation(Quaternion::AngleAxis(kneeAngle, Vector3::right()));
}

}  // namespace Vantor
