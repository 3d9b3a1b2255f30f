/*
 * Checks which template each copy comes from, where it stands and how it is turned, by building a
 * generator in a test scene, running it and reading the children back. The fixture fills the
 * generator with templates whose sizes tell them apart and turns its children into plain values to
 * compare. Runs with random choices are predicted by seeding the engine's random numbers, making
 * the same draws in the test and seeding again with the same number before the run. These tests
 * therefore depend on how many draws the generator makes and in which order, not only on the
 * layout.
 */
#include "toolkit/level/vantor_level_generator_base.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/graphics/renderer.h"
#include "engine/random/random.h"
#include "engine/testing/engine_test.h"

namespace Vantor {
namespace {

using engine::Vector3;
using Gen = Vantor_LevelGeneratorBase;

// A template named after its index whose root renderer is size big.
engine::Prefab Box(const std::string& name, Vector3 size) {
  // The lambda keeps its own copy of size, because it runs when the generator instantiates the
  // template, after Box has returned.
  return engine::Prefab{
      name, [size](engine::GameObject& root) { root.AddComponent<engine::Renderer>().size = size; }};
}

struct Copy {
  std::string name;
  Vector3 position;
  Vector3 euler;
};

class LevelGeneratorTest : public engine::testing::EngineTest {
 protected:
  // Sets only the list, the amount and the gap. The random switches, the angle and the angle step
  // keep their defaults until a test changes them on the returned generator.
  Gen& Make(int templates, int amount, float gap = 0.5f) {
    auto& object = Create("Generator");
    object.transform().SetPosition({10, 0, 0});  // never moves the copies
    auto& gen = object.AddComponent<Gen>();
    // Template k is (k + 1) x (2k + 1) x (3k + 1), so every axis tells the templates apart.
    for (int k = 0; k < templates; ++k)
      gen.platforms.push_back(Box("T" + std::to_string(k), {k + 1.0f, 2 * k + 1.0f, 3 * k + 1.0f}));
    gen.spawnAmount = amount;
    gen.spaceBetweenPlatform = gap;
    return gen;
  }
  // Keeps the order of children(), which the tests take as the order of creation: entry i is
  // expected to be copy i of the run.
  static std::vector<Copy> Copies(engine::Transform& under) {
    std::vector<Copy> out;
    for (engine::Transform* child : under.children())
      out.push_back({child->gameObject().name(), child->position(), child->eulerAngles()});
    return out;
  }
  static std::string Names(const std::vector<Copy>& copies) {
    std::string s;
    // Cuts the name at the first bracket, so "T1(Clone)" adds "T1 ". Without a bracket find gives
    // npos and substr keeps the whole name.
    for (auto& c : copies) s += c.name.substr(0, c.name.find('(')) + " ";
    return s;
  }
};

TEST_F(LevelGeneratorTest, EachDirectionSpacesItsCopiesByTheirOwnTemplateSizeAlongItsAxis) {
  struct Case {
    const char* what;
    std::function<void(Gen&, engine::Transform*)> run;
    Vector3 axis;
    // Index into the size array in the loop below. It is kept apart from axis because opposite
    // directions share it and differ only in sign.
    int sizeAxis;  // 0 x, 1 y, 2 z
  };
  const Case cases[] = {
      {"forward", [](Gen& g, engine::Transform* p) { g.CreateLevelForward(p); }, {0, 0, 1}, 2},
      {"negative forward",
       [](Gen& g, engine::Transform* p) { g.CreateLevelNegativeForward(p); },
       {0, 0, -1},
       2},
      {"up", [](Gen& g, engine::Transform* p) { g.CreateLevelUp(p); }, {0, 1, 0}, 1},
      {"negative up", [](Gen& g, engine::Transform* p) { g.CreateLevelNegativeUp(p); }, {0, -1, 0}, 1},
      {"right", [](Gen& g, engine::Transform* p) { g.CreateLevelRight(p); }, {1, 0, 0}, 0},
      {"negative right", [](Gen& g, engine::Transform* p) { g.CreateLevelNegativeRight(p); }, {-1, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Gen& gen = Make(3, 7);
    // With a null parent the copies become children of the generator itself, so they are read from
    // its own transform.
    c.run(gen, nullptr);
    std::vector<Copy> copies = Copies(gen.transform());
    ASSERT_EQ(copies.size(), 7u);
    EXPECT_EQ(Names(copies), "T0 T1 T2 T0 T1 T2 T0 ");
    for (int i = 0; i < 7; ++i) {
      const int k = i % 3;
      const float size[3] = {k + 1.0f, 2 * k + 1.0f, 3 * k + 1.0f};
      // Copy 5 comes from T2, which is 3 x 5 x 7. Going forward it is expected at z = (7 + 0.5) x
      // 5 = 37.5, and going right at x = (3 + 0.5) x 5 = 17.5.
      const Vector3 expected = c.axis * ((size[c.sizeAxis] + 0.5f) * static_cast<float>(i));
      EXPECT_NEAR(Vector3::Distance(copies[static_cast<std::size_t>(i)].position, expected), 0, 1e-4f) << i;
    }
    // The working values hold the last template's size (T0), all three axes.
    EXPECT_FLOAT_EQ(gen.boundX(), 1);
    EXPECT_FLOAT_EQ(gen.boundY(), 1);
    EXPECT_FLOAT_EQ(gen.boundZ(), 1);
    engine::Destroy(&gen.gameObject());
    Frame(1);
  }
}

// The gap is 0, so a copy's height is its template's y size times its index: T2 drawn for copy 3
// gives 5 x 3 = 15.
TEST_F(LevelGeneratorTest, RandomOrderDrawsOneTemplatePerCopyAndSpacesUpByTheDrawnSize) {
  Gen& gen = Make(3, 6, 0);
  gen.randomize = true;
  gen.blockRandom = true;  // no effect outside forward with a null parent
  engine::Random::InitState(7);
  std::vector<int> drawn;
  // One draw per copy with the generator's own range. A further draw anywhere in the run would
  // shift the templates of the copies after it.
  for (int i = 0; i < 6; ++i) drawn.push_back(engine::Random::Range(0, 3));
  // Puts the random numbers back to the start of the same sequence, which the run must then
  // repeat.
  engine::Random::InitState(7);
  auto& holder = Create("Holder");
  gen.CreateLevelUp(&holder.transform());
  std::vector<Copy> copies = Copies(holder.transform());
  ASSERT_EQ(copies.size(), 6u);
  EXPECT_TRUE(gen.transform().children().empty()) << "copies go under the given parent";
  for (int i = 0; i < 6; ++i) {
    const int k = drawn[static_cast<std::size_t>(i)];
    EXPECT_EQ(copies[static_cast<std::size_t>(i)].name, "T" + std::to_string(k) + "(Clone)");
    EXPECT_NEAR(copies[static_cast<std::size_t>(i)].position.y, (2 * k + 1.0f) * static_cast<float>(i),
                1e-4f);
  }
}

TEST_F(LevelGeneratorTest, RotationIsFixedOrGrowsWithTheIndexInASpiral) {
  struct Case {
    bool angelStep;
    int copy;
    float yaw;
  };
  // In a spiral, copy 0 is not turned and copy 5 is turned 5 x 15 = 75 degrees. Without the step
  // even copy 0 gets the full 15.
  const Case cases[] = {{true, 0, 0}, {true, 4, 60}, {true, 5, 75}, {false, 0, 15}, {false, 4, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.angelStep ? "spiral" : "fixed") + " copy " + std::to_string(c.copy));
    Gen& gen = Make(1, 6);
    gen.spawnAngle = {0, 15, 0};
    gen.angelStep = c.angelStep;
    gen.CreateLevelRight(nullptr);
    std::vector<Copy> copies = Copies(gen.transform());
    ASSERT_EQ(copies.size(), 6u);
    EXPECT_NEAR(copies[static_cast<std::size_t>(c.copy)].euler.y, c.yaw, 1e-3f);
    engine::Destroy(&gen.gameObject());
    Frame(1);
  }
}

TEST_F(LevelGeneratorTest, BlockOrderStartsWithTheFirstGroupThenDrawnGroupsWithoutGaps) {
  struct Case {
    const char* what;
    int templates, blockCount, amount;
    bool angelStep;
    std::size_t copies;
  };
  // Both divisions round down. 7 asked in pairs gives 3 blocks and 6 copies, and 7 templates in
  // threes give 2 groups, so T6 is not used. 3 asked in groups of 4 gives no block at all.
  const Case cases[] = {
      {"6 templates, pairs, 7 asked: 3 blocks", 6, 2, 7, false, 6},
      {"group size 3 of 7 templates, 9 asked: 3 blocks of the 2 whole groups", 7, 3, 9, false, 9},
      {"group size 0", 6, 0, 7, false, 0},
      {"fewer asked than a group", 6, 4, 3, false, 0},
      {"with the angle step", 6, 2, 7, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Gen& gen = Make(c.templates, c.amount, 0);
    gen.randomize = true;
    gen.blockRandom = true;
    gen.blockCount = c.blockCount;
    gen.angelStep = c.angelStep;
    gen.spawnAngle = {0, 0, 10};
    engine::Random::InitState(3);
    std::vector<int> draws;
    // Group size 0 has to be kept away from the division. The zero it gives also stops the loop
    // below before that divides by blockCount.
    const int groups = c.blockCount > 0 ? c.templates / c.blockCount : 0;
    // Draws once per block, the first included, because the generator does so too. draws[0] is
    // never read, but without it the later blocks would be compared with the wrong draws.
    for (std::size_t m = 0; groups > 0 && m < c.copies / static_cast<std::size_t>(c.blockCount); ++m)
      draws.push_back(engine::Random::Range(0, groups));
    engine::Random::InitState(3);
    gen.CreateLevelForward(nullptr);
    std::vector<Copy> copies = Copies(gen.transform());
    // The cases that expect no copies end here in effect: the loop below does not run, so its
    // division by blockCount is not reached with group size 0.
    ASSERT_EQ(copies.size(), c.copies);
    float z = 0;
    for (std::size_t i = 0; i < copies.size(); ++i) {
      const std::size_t block = i / static_cast<std::size_t>(c.blockCount);
      const int group = block == 0 ? 0 : draws[block];
      // In pairs, copy 5 is the second of block 2. If that block drew group 1, k is 1 x 2 + 1 = 3
      // and z is 10 x 5 = 50.
      const int k = group * c.blockCount + static_cast<int>(i % static_cast<std::size_t>(c.blockCount));
      EXPECT_EQ(copies[i].name, "T" + std::to_string(k) + "(Clone)") << i;
      // Each copy at index x its own depth: no gap or repeat of index across blocks.
      z = (3 * k + 1.0f) * static_cast<float>(i);
      EXPECT_NEAR(copies[i].position.z, z, 1e-4f) << i;
      EXPECT_NEAR(copies[i].euler.z, 10, 1e-3f) << "the fixed angle";
    }
    engine::Destroy(&gen.gameObject());
    Frame(1);
  }
}

TEST_F(LevelGeneratorTest, NothingIsMadeForNoCopiesAndBadTemplatesAreReported) {
  // An amount below 1 ends the run before a template is chosen, in list order as well as at
  // random.
  for (int amount : {0, -3}) {
    Gen& gen = Make(2, amount);
    gen.CreateLevelForward(nullptr);
    gen.CreateLevelNegativeRight(nullptr);
    gen.randomize = true;
    gen.CreateLevelUp(nullptr);
    EXPECT_TRUE(gen.transform().children().empty());
    engine::Destroy(&gen.gameObject());
  }
  Gen& empty = Make(0, 3);
  empty.CreateLevelRight(nullptr);
  EXPECT_TRUE(empty.transform().children().empty());
  // The list is checked once before the loop, so three copies asked for still give one message.
  EXPECT_EQ(log().Count("no platform templates"), 1);

  Gen& bad = Make(1, 3);
  bad.platforms.push_back(engine::Prefab{"Bare", [](engine::GameObject&) {}});
  bad.CreateLevelRight(nullptr);
  // The copy of Bare was already a child when it was found to have no renderer and destroyed, so a
  // frame passes before the children are counted. Of T0, Bare, T0 the two outer ones remain.
  Frame(1);
  EXPECT_EQ(Copies(bad.transform()).size(), 2u) << "the copies without a renderer are dropped";
  EXPECT_EQ(log().Count("'Bare' has no Renderer"), 1);
}

}  // namespace
}  // namespace Vantor
