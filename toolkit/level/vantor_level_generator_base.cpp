/*
 * Turns six public calls into one loop that picks a template and an angle for each copy and leaves
 * making, measuring and placing to Place. A forward call with a null parent and both random
 * switches on goes to a second loop that works in groups of neighbouring templates. Each position
 * follows from the copy's index and its own size, not from the copy before it, so a skipped copy
 * leaves its place empty. Earlier copies are not removed: a second run adds to them.
 */
#include "toolkit/level/vantor_level_generator_base.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/graphics/renderer.h"
#include "engine/math/quaternion.h"
#include "engine/random/random.h"

namespace Vantor {

using engine::Vector3;

namespace {
constexpr const char* kWho = "Vantor_LevelGeneratorBase: ";
}

void Vantor_LevelGeneratorBase::CreateLevelForward(engine::Transform* parent) {
  Run({0, 0, 1}, Axis::Z, parent, true);
}
void Vantor_LevelGeneratorBase::CreateLevelNegativeForward(engine::Transform* parent) {
  Run({0, 0, -1}, Axis::Z, parent, false);
}
void Vantor_LevelGeneratorBase::CreateLevelUp(engine::Transform* parent) {
  Run({0, 1, 0}, Axis::Y, parent, false);
}
void Vantor_LevelGeneratorBase::CreateLevelNegativeUp(engine::Transform* parent) {
  Run({0, -1, 0}, Axis::Y, parent, false);
}
void Vantor_LevelGeneratorBase::CreateLevelRight(engine::Transform* parent) {
  Run({1, 0, 0}, Axis::X, parent, false);
}
void Vantor_LevelGeneratorBase::CreateLevelNegativeRight(engine::Transform* parent) {
  Run({-1, 0, 0}, Axis::X, parent, false);
}

// Called once per run and only when copies are wanted, so a run that asks for none logs nothing.
// It also keeps a count of zero out of the remainder in Run.
bool Vantor_LevelGeneratorBase::CheckTemplates() const {
  if (platforms.empty()) {
    engine::Debug::LogError(std::string(kWho) + "no platform templates; nothing is created");
    return false;
  }
  return true;
}

void Vantor_LevelGeneratorBase::Run(Vector3 axis, Axis sizeAxis, engine::Transform* parent,
                                    bool blockModeAllowed) {
  // If one of these conditions fails, blockRandom has no effect and randomize alone draws a
  // template for each copy.
  if (blockModeAllowed && !parent && randomize && blockRandom) {
    RunBlocks();
    return;
  }
  if (spawnAmount < 1 || !CheckTemplates()) return;
  engine::Transform* holder = parent ? parent : &transform();
  const int count = static_cast<int>(platforms.size());
  for (int i = 0; i < spawnAmount; ++i) {
    // In list order the templates repeat: with three of them, copy 4 takes 4 % 3 = 1. Only the
    // random branch uses up a draw.
    const engine::Prefab& T = randomize ? platforms[engine::Random::Range(0, count)] : platforms[i % count];
    const Vector3 angles = angelStep ? spawnAngle * static_cast<float>(i) : spawnAngle;
    Place(T, axis, sizeAxis, i, angles, holder);
  }
}

void Vantor_LevelGeneratorBase::RunBlocks() {
  if (angelStep) return;  // block mode never turns its copies step by step
  // Must come before the division by blockCount below.
  if (blockCount < 1) return;
  // Only whole blocks are made: 7 copies asked for in pairs give 3 blocks, so 6 copies.
  const int blocks = spawnAmount / blockCount;
  if (blocks < 1 || !CheckTemplates()) return;
  // Templates left over after the last whole group are not used: 7 templates in threes make the
  // groups 0-2 and 3-5.
  const int groups = static_cast<int>(platforms.size()) / blockCount;
  if (groups < 1) {
    engine::Debug::LogError(std::string(kWho) + "blockCount " + std::to_string(blockCount) +
                            " is more than the " + std::to_string(platforms.size()) +
                            " templates; nothing is created");
    return;
  }
  const Vector3 axis{0, 0, 1};
  int later = 0;  // copies made by the blocks after the first
  for (int m = 0; m < blocks; ++m) {
    // Drawn for the first block as well, although that block takes group 0. The number of draws
    // thus equals the number of blocks, which the tests rely on when they repeat the sequence.
    const int drawn = engine::Random::Range(0, groups);
    const int group = m == 0 ? 0 : drawn;
    for (int k = 0; k < blockCount; ++k) {
      const engine::Prefab& T = platforms[static_cast<std::size_t>(group * blockCount + k)];
      // The index runs on across blocks: in pairs it is 0, 1, then 2, 3, then 4, 5. It advances
      // even when Place rejects the template.
      const int index = m == 0 ? k : blockCount + later++;
      Place(T, axis, Axis::Z, index, spawnAngle, &transform());
    }
  }
}

// Both callers ignore the result and go on with the next index, so one bad template does not stop
// a run.
bool Vantor_LevelGeneratorBase::Place(const engine::Prefab& T, Vector3 axis, Axis sizeAxis, int index,
                                      Vector3 angles, engine::Transform* parent) {
  if (!T) {
    engine::Debug::LogError(std::string(kWho) + "an empty platform template is skipped (copy " +
                            std::to_string(index) + ")");
    return false;
  }
  // Templates are builders: the copy is made unrotated at the origin, measured by its root's
  // renderer as the template's own size, and then put in place.
  engine::GameObject& copy = engine::Instantiate(T, Vector3::zero(), engine::Quaternion::identity(), parent);
  auto* renderer = copy.GetComponent<engine::Renderer>();
  if (!renderer) {
    engine::Debug::LogError(std::string(kWho) + "platform template '" + T.name +
                            "' has no Renderer on its root; copy " + std::to_string(index) + " is skipped");
    engine::Destroy(&copy);
    return false;
  }
  const Vector3 size = renderer->bounds().size();
  // Set only once a renderer is found, so a rejected copy leaves the previous size in place.
  boundX_ = size.x;
  boundY_ = size.y;
  boundZ_ = size.z;
  const float along = sizeAxis == Axis::X ? boundX_ : (sizeAxis == Axis::Y ? boundY_ : boundZ_);
  // The copy's own size is multiplied by its index: sizes 1, 3 and 5 without a gap stand at 0, 3
  // and 10. The position is set in world space, so the parent's place does not shift it.
  copy.transform().SetPosition(axis * ((along + spaceBetweenPlatform) * static_cast<float>(index)));
  copy.transform().SetRotation(engine::Quaternion::Euler(angles));
  return true;
}

}  // namespace Vantor
