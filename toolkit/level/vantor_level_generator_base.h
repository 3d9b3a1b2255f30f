#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/prefab.h"
#include "engine/math/vector3.h"

namespace engine {
class Transform;
}

namespace Vantor {

// Lays out a straight run of platform copies along one world axis, in one of six directions.
// Copy i of a run sits at axis x (size + spaceBetweenPlatform) x i, where size is the rendered
// size along the axis of that copy's own template (the Renderer on the template's root,
// measured unrotated), turned by spawnAngle (or spawnAngle x i with angelStep). Templates are
// taken in list order, at random (randomize), or in CreateLevelForward with a null parent in
// random fixed-size groups (randomize and blockRandom). Positions are world values: the first
// copy is at the origin wherever the generator is. The copies are children of parent, or of the
// generator's object when parent is null; the generator keeps no record of them.
//
// Set-ups the operations cannot follow (no templates, an empty template, a template without a
// Renderer, in block mode a group size the list cannot fill) are logged as errors; nothing is
// created for them.
class Vantor_LevelGeneratorBase : public engine::Behaviour {
 public:
  std::vector<engine::Prefab> platforms;
  bool randomize = false;
  bool blockRandom = false;
  int blockCount = 0;
  int spawnAmount = 0;
  float spaceBetweenPlatform = 0;
  engine::Vector3 spawnAngle{0, 0, 0};
  bool angelStep = false;

  void CreateLevelForward(engine::Transform* parent);
  void CreateLevelNegativeForward(engine::Transform* parent);
  void CreateLevelUp(engine::Transform* parent);
  void CreateLevelNegativeUp(engine::Transform* parent);
  void CreateLevelRight(engine::Transform* parent);
  void CreateLevelNegativeRight(engine::Transform* parent);

  // The rendered size of the template used for the latest copy (kept after a run).
  float boundX() const { return boundX_; }
  float boundY() const { return boundY_; }
  float boundZ() const { return boundZ_; }

 private:
  enum class Axis { X, Y, Z };
  void Run(engine::Vector3 axis, Axis sizeAxis, engine::Transform* parent, bool blockModeAllowed);
  void RunBlocks();
  // Makes copy `index` of template T; false (logged) when T cannot be placed.
  bool Place(const engine::Prefab& T, engine::Vector3 axis, Axis sizeAxis, int index, engine::Vector3 angles,
             engine::Transform* parent);
  bool CheckTemplates() const;

  float boundX_ = 0;
  float boundY_ = 0;
  float boundZ_ = 0;
};

}  // namespace Vantor
