/*
 * Drives a real generator through engine frames and judges it by its children, since placed chunks
 * are parented to the generator's object in placement order. Type makes chunk types with empty
 * templates, and MakeGenerator wires them into a new generator without running it. The first Frame
 * after that runs Start, which lays the opening chunks, so settings and random seeds must be in
 * place before it.
 */
#include "toolkit/road/road_generator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/random/random.h"
#include "engine/testing/engine_test.h"
#include "toolkit/road/road_chunk_exit.h"

namespace Vantor {
namespace {

using Dir = RoadChunkData::Direction;
using engine::Vector3;

// A chunk type whose templates make empty objects named after the type (and template index).
std::shared_ptr<RoadChunkData> Type(const std::string& name, Dir entry, Dir exit,
                                    engine::Vector2 size = {10, 10}, int templates = 1) {
  auto data = std::make_shared<RoadChunkData>();
  data->roadChunkSize = size;
  data->entryRoadDir = entry;
  data->exitRoadDir = exit;
  // Template i of type "turn" is named "turn" plus i, so its copies read "turn0(Clone)". With
  // templates = 0 the type has an entry side but nothing to build, which the error test uses.
  for (int i = 0; i < templates; ++i)
    data->roadChunks.push_back(engine::Prefab{name + std::to_string(i), [](engine::GameObject&) {}});
  return data;
}

class RoadGeneratorTest : public engine::testing::EngineTest {
 protected:
  // The returned reference belongs to a component of a scene object, so it must not be used after
  // that object is destroyed. Nothing is placed yet when this returns.
  RoadGenerator& MakeGenerator(std::shared_ptr<RoadChunkData> first,
                               std::vector<std::shared_ptr<RoadChunkData>> types, int amount) {
    auto& gen = Create("RoadGenerator").AddComponent<RoadGenerator>();
    gen.firstRoadChunk = std::move(first);
    // types is a by-value copy, so moving its pointers out leaves the caller's list intact.
    for (auto& t : types) gen.roadsData.push_back(std::move(t));
    gen.roadChunkSpawnAmount = amount;
    return gen;
  }
  // World positions of the placed chunks, in placement order.
  static std::vector<Vector3> Placed(RoadGenerator& gen) {
    std::vector<Vector3> out;
    for (engine::Transform* child : gen.transform().children()) out.push_back(child->position());
    return out;
  }
  static std::vector<std::string> Names(RoadGenerator& gen) {
    std::vector<std::string> out;
    for (engine::Transform* child : gen.transform().children()) out.push_back(child->gameObject().name());
    return out;
  }
};

// The second case shows whose footprint counts. The first chunk is 20 wide and exits east, so
// "turn" lands at x = 20. "turn" is 8 deep and exits north, so "up" lands at z = 8, and that
// chunk's own depth of 12 puts the next one at z = 20.
TEST_F(RoadGeneratorTest, StartLaysTheChunksAdvancingByTheFootprintOfTheChunkLeft) {
  struct Case {
    const char* name;
    std::shared_ptr<RoadChunkData> first;
    std::vector<std::shared_ptr<RoadChunkData>> types;
    int amount;
    std::vector<Vector3> expected;
    std::vector<std::string> names;
    Vector3 originShift{};  // moved after the start, before one more chunk is placed
    Vector3 cursor{};       // where the cursor ends, when a shift is tested
  };
  std::vector<Vector3> straight;
  // Each chunk is 10 deep and the first one stands at z = 0, so the ten placed chunks run from z =
  // 10 to z = 100.
  for (int i = 1; i <= 10; ++i) straight.push_back({0, 0, 10.0f * i});
  const Case cases[] = {
      {"ten straight chunks north",
       Type("first", Dir::South, Dir::North),
       {Type("straight", Dir::South, Dir::North)},
       10,
       straight,
       {}},
      {"east, then north by the second type's own depth",
       Type("first", Dir::South, Dir::East, {20, 10}),
       {Type("turn", Dir::West, Dir::North, {6, 8}), Type("up", Dir::South, Dir::North, {4, 12})},
       3,
       {{20, 0, 0}, {20, 0, 8}, {20, 0, 20}},
       {"turn0(Clone)", "up0(Clone)", "up0(Clone)"}},
      {"south needs a chunk entering from the north",
       Type("first", Dir::North, Dir::South, {10, 7}),
       {Type("straight", Dir::South, Dir::North), Type("down", Dir::North, Dir::South, {10, 5})},
       2,
       {{0, 0, -7}, {0, 0, -12}},
       {"down0(Clone)", "down0(Clone)"}},
      {"west",
       Type("first", Dir::South, Dir::West, {9, 10}),
       {Type("left", Dir::East, Dir::West, {3, 10})},
       2,
       {{-9, 0, 0}, {-12, 0, 0}},
       {}},
      {"a moved origin shifts the next chunk, not the cursor",
       Type("first", Dir::South, Dir::North),
       {Type("straight", Dir::South, Dir::North)},
       2,
       {{0, 0, 10}, {0, 0, 20}, {0, 0, -70}},
       {},
       {0, 0, -100},
       {0, 0, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& gen = MakeGenerator(c.first, c.types, c.amount);
    Frame();
    // A zero shift marks the cases that have no extra placement. In the shifted case the cursor
    // goes from z = 20 to z = 30, and the new chunk is built at 30 - 100 = -70.
    const bool shifted = c.originShift != Vector3::zero();
    if (shifted) {
      gen.UpdateSpawnOrigin(c.originShift);
      gen.SelectRoadToSpawn();
    }
    EXPECT_EQ(Placed(gen), c.expected);
    if (!c.names.empty()) {
      EXPECT_EQ(Names(gen), c.names);
    }
    // With no shift spawnOrigin is zero, so the cursor equals the last chunk's world position.
    // After a shift the two differ by the offset, hence the separate expectation.
    EXPECT_EQ(gen.spawnPosition, shifted ? c.cursor : c.expected.back());
    engine::Destroy(&gen.gameObject());
    Frame();
  }
  // The log is not cleared between cases, so this covers them all.
  EXPECT_TRUE(log().Errors().empty());
}

// The offset is set before the first Frame, so both opening chunks get x = 5, while the cursor
// keeps x = 0.
TEST_F(RoadGeneratorTest, TheOriginOffsetAddsToEveryPlacement) {
  auto& gen =
      MakeGenerator(Type("first", Dir::South, Dir::North), {Type("straight", Dir::South, Dir::North)}, 2);
  gen.spawnOrigin = {5, 0, 0};
  Frame();
  EXPECT_EQ(Placed(gen), (std::vector<Vector3>{{5, 0, 10}, {5, 0, 20}}));
  EXPECT_EQ(gen.spawnPosition, (Vector3{0, 0, 20}));
}

// The three opening chunks reach z = 30, so the first raise puts the fourth at z = 40. Disabling
// removes the subscription and the second raise adds nothing; enabling again subscribes once more,
// which makes five.
TEST_F(RoadGeneratorTest, ChunkExitsLayOneChunkEachOnlyWhileEnabled) {
  auto& gen =
      MakeGenerator(Type("first", Dir::South, Dir::North), {Type("straight", Dir::South, Dir::North)}, 3);
  Frame();
  ASSERT_EQ(gen.transform().childCount(), 3);
  RoadChunkExitEvent().Raise();
  EXPECT_EQ(gen.transform().childCount(), 4);
  EXPECT_EQ(gen.lastSpawned()->transform().position(), (Vector3{0, 0, 40}));
  gen.SetEnabled(false);
  RoadChunkExitEvent().Raise();
  EXPECT_EQ(gen.transform().childCount(), 4);
  gen.SetEnabled(true);
  RoadChunkExitEvent().Raise();
  EXPECT_EQ(gen.transform().childCount(), 5);
}

// One chunk comes from Start. Holding the key for three frames adds just one, because only the
// frame in which it goes down counts; a release and a new press add the third.
TEST_F(RoadGeneratorTest, KeyRLaysOneChunkWhenItGoesDown) {
  auto& gen =
      MakeGenerator(Type("first", Dir::South, Dir::North), {Type("straight", Dir::South, Dir::North)}, 1);
  Frame();
  HoldKey(engine::KeyCode::R);
  Frame(3);
  EXPECT_EQ(gen.transform().childCount(), 2);
  ReleaseKey(engine::KeyCode::R);
  Frame();
  HoldKey(engine::KeyCode::R);
  Frame();
  EXPECT_EQ(gen.transform().childCount(), 3);
}

// Replays the generator's draws by hand from the same seed. "west" is filtered out before the
// draw, so the type comes from two candidates although three are listed, with index 0 being "a" as
// it is listed first. The second draw's range is that type's template count, so swapping the two
// draws in the generator would change the names.
TEST_F(RoadGeneratorTest, DrawsTheTypeThenTheTemplateFromTheRunsRandomSource) {
  auto a = Type("a", Dir::South, Dir::North, {10, 10}, 3);
  auto b = Type("b", Dir::South, Dir::North, {10, 10}, 2);
  auto other = Type("west", Dir::East, Dir::West);  // never a candidate after a north exit
  engine::Random::InitState(42);
  std::vector<std::string> expected;
  for (int i = 0; i < 8; ++i) {
    const bool isA = engine::Random::Range(0, 2) == 0;
    const int t = engine::Random::Range(0, isA ? 3 : 2);
    expected.push_back((isA ? "a" : "b") + std::to_string(t) + "(Clone)");
  }
  auto& gen = MakeGenerator(Type("first", Dir::South, Dir::North), {a, other, b}, 8);
  // Seeded again because the loop above has used up numbers; Start, run by the next Frame, must
  // see the sequence from its beginning.
  engine::Random::InitState(42);
  Frame();
  EXPECT_EQ(Names(gen), expected);
}

// Ten chunks are asked for but one error is expected, because Start stops at the first failure.
// The cursor stays at zero in both cases: in the first it never moves, in the second it advances
// to z = 10 and is put back.
TEST_F(RoadGeneratorTest, AChunkSetThatCannotContinueIsReportedAndPlacesNothing) {
  struct Case {
    const char* name;
    std::shared_ptr<RoadChunkData> type;
    const char* error;
  };
  const Case cases[] = {
      {"no type enters from the south", Type("east", Dir::West, Dir::East),
       "no chunk type enters from South"},
      {"a type without templates", Type("empty", Dir::South, Dir::North, {10, 10}, 0), "has no templates"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the previous case's error, so the count of one below belongs to this case alone.
    log().Clear();
    auto& gen = MakeGenerator(Type("first", Dir::South, Dir::North), {c.type}, 10);
    Frame();
    EXPECT_EQ(gen.transform().childCount(), 0);
    EXPECT_EQ(gen.spawnPosition, Vector3::zero());
    ASSERT_EQ(log().Errors().size(), 1u);
    EXPECT_NE(log().Errors()[0].find(c.error), std::string::npos) << log().Errors()[0];
    engine::Destroy(&gen.gameObject());
    Frame();
  }
}

}  // namespace
}  // namespace Vantor
