#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/navigation/nav_mesh_path.h"

namespace engine {

// Path lengths kept for one start point on one mesh, for code that measures the way from where
// it stands to many targets and asks again before it moves (a driver choosing its next goal).
// Asking from the same point to a target asked before gives the kept answer, which is the one a
// new query would give; another start point, or a mesh that changed since, drops every answer.
class NavMeshPathCache {
 public:
  // Metres along the complete path NavMesh::CalculatePath finds from from to to; infinity when
  // it finds no complete path.
  float Length(Vector3 from, Vector3 to);
  // Questions asked, and those answered from kept answers.
  long questions() const { return questions_; }
  long kept() const { return kept_; }

 private:
  std::vector<std::pair<Vector3, float>> lengths_;  // by target
  Vector3 from_{};
  bool hasFrom_ = false;
  std::uint64_t generation_ = 0;
  NavMeshPath path_;  // the last query's answer, kept so that a query allocates nothing
  long questions_ = 0;
  long kept_ = 0;
};

}  // namespace engine
