/*
 * Runs real Character objects through loading, buying, levelling and resetting, and compares the
 * live fields with what SaveLoad reads back from disk. The fixture builds each holder inactive,
 * fills in its event and districts, then activates it so that Awake loads the progress. Most cases
 * count on there being no save file at first, which gives them the NewGame values, such as
 * experience 1 of 100. Cases that need a second load call Restart in between, because a holder
 * made while Instance is set stays inert.
 */
#include "game/progress/character.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/testing/engine_test.h"
#include "game/save/save_load.h"
#include "toolkit/events/vantor_event_listener.h"
#include "toolkit/events/vantor_game_event.h"

namespace {

class CharacterTest : public engine::testing::EngineTest {
 public:
  // A progress holder as the scene makes one: fields set, then the object becomes active.
  Character& MakeCharacter(const std::string& name = "GameController") {
    auto& obj = Create(name);
    // Awake loads the progress and applies the map at once, so the district lists have to be
    // filled before the object becomes active, or GenerateMap would have nothing to switch.
    obj.SetActive(false);
    auto& c = obj.AddComponent<Character>();
    c.moneyUIUpdate = moneyUIUpdate;
    int n = 0;
    // Each district gets one object of its own, named from 1 to 5, so a test can tell exactly
    // which districts the map opened.
    for (auto* district : {&c.cityOne, &c.cityTwo, &c.cityThree, &c.cityFour, &c.cityFive})
      district->push_back(&Create(name + ".district" + std::to_string(++n)));
    obj.SetActive(true);
    return c;
  }
  // What the save file holds now.
  CharacterData Saved() {
    auto data = SaveLoad::LoadData();
    EXPECT_TRUE(data.has_value());
    // A missing file fails the expectation but still returns a default record, so the test runs on
    // and reports its other checks.
    return data.value_or(CharacterData{});
  }
  std::shared_ptr<Vantor::Vantor_GameEvent> moneyUIUpdate = std::make_shared<Vantor::Vantor_GameEvent>();
};

TEST_F(CharacterTest, FirstRunStartsANewGameAndWritesItAtOnce) {
  Character& c = MakeCharacter();
  EXPECT_EQ(Character::Instance.get(), &c);
  EXPECT_TRUE(c.firstGame);
  // LoadData logs the error once. The new game is then saved straight away, so later loads find a
  // file.
  EXPECT_EQ(log().Count("Error: Save file not found in " + SaveLoad::SavePath()), 1);
  EXPECT_EQ(Saved(), CharacterData::NewGame());
  EXPECT_EQ(c.experienceToNextLevel, 100);

  // Districts 1 and 2 are open, 3 to 5 closed.
  EXPECT_TRUE(c.cityOne[0]->activeSelf());
  EXPECT_TRUE(c.cityTwo[0]->activeSelf());
  EXPECT_FALSE(c.cityThree[0]->activeSelf());
  EXPECT_FALSE(c.cityFour[0]->activeSelf());
  EXPECT_FALSE(c.cityFive[0]->activeSelf());

  // The next run finds the file: no error, not a first game, the progress carried over.
  c.GetMoney(3'000'000'000LL);
  c.ChunkSave(4, 1);
  // Instance must be empty again before the next holder wakes, otherwise that holder would log a
  // warning and never load.
  Restart();
  // Drops the missing-file error of the first run, which would otherwise fail the check for no
  // errors below.
  log().Clear();
  Character& again = MakeCharacter();
  EXPECT_FALSE(again.firstGame);
  EXPECT_TRUE(log().Errors().empty());
  // Three billion does not fit in 32 bits, so this also shows that money stays 64-bit through the
  // save file.
  EXPECT_EQ(again.myMoney, 3'000'000'000LL);
  EXPECT_EQ(again.city4, 1);
  EXPECT_TRUE(again.cityFour[0]->activeSelf());
}

TEST_F(CharacterTest, SecondProgressHolderStaysInert) {
  Character& first = MakeCharacter();
  // Puts 40 in the file, so a second holder that did load would show 40 rather than its default 0.
  first.GetMoney(40);
  Character& second = MakeCharacter("Other");
  EXPECT_EQ(log().Count("More than one LevelSystem in scene!"), 1);
  EXPECT_EQ(Character::Instance.get(), &first);
  EXPECT_EQ(second.myMoney, 0);  // it never loaded
  EXPECT_EQ(Saved().myMoney, 40);
}

TEST_F(CharacterTest, MoneyChangesSaveAndAnnounceThemselves) {
  Character& c = MakeCharacter();
  int raised = 0;
  auto& listener = Create("listener").AddComponent<Vantor::Vantor_EventListener>();
  listener.Response.push_back([&] { ++raised; });
  moneyUIUpdate->Register(listener);

  c.GetMoney(120);
  c.GetMoney(-500);  // never refused: callers check affordability
  // 0 + 120 - 500 = -380; the debt is kept in memory and in the file alike.
  EXPECT_EQ(c.myMoney, -380);
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(Saved().myMoney, -380);
}

TEST_F(CharacterTest, TwentyDeliveriesOfExperienceGiveTheSecondDriverLevel) {
  Character& c = MakeCharacter();
  // Experience starts at 1, so nineteen deliveries give 1 + 19 × 5 = 96, still short of 100.
  for (int i = 0; i < 19; ++i) c.AddExperience(5);
  EXPECT_EQ(c.driverSkill, 1);
  EXPECT_EQ(c.experience, 96);
  // 96 + 5 = 101 reaches 100: level 2, 1 left over, and the next need is 2 × 50, which is 100
  // again.
  c.AddExperience(5);
  EXPECT_EQ(c.driverSkill, 2);
  EXPECT_EQ(c.experience, 1);
  EXPECT_EQ(c.experienceToNextLevel, 100);
  EXPECT_EQ(Saved().driverSkill, 2);
  EXPECT_EQ(Saved().experince, 1);

  // One level per call, however much is added.
  c.AddExperience(1000);
  // 1 + 1000 - 100 leaves 901. That is well above the new need of 150, yet no further level is
  // gained until another call.
  EXPECT_EQ(c.driverSkill, 3);
  EXPECT_EQ(c.experience, 901);
  EXPECT_EQ(c.experienceToNextLevel, 150);
}

TEST_F(CharacterTest, PriceTablesByLevel) {
  Character& c = MakeCharacter();
  struct Row {
    int level, upgrade;
    float ticket;
  };
  // One upgrade column serves both bus and ticket, as they share the price table. Level 10 has a
  // row too, although nothing can be bought from there.
  const Row rows[] = {{1, 100, 5},  {2, 155, 7},  {3, 226, 10},  {4, 319, 14},  {5, 440, 19},
                      {6, 597, 25}, {7, 801, 32}, {8, 1066, 40}, {9, 1410, 49}, {10, 1858, 59}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.level);
    c.busLevel = r.level;
    c.ticketPriceUpgrade = r.level;
    EXPECT_EQ(c.BusUpgradePrice(), r.upgrade);
    EXPECT_EQ(c.busUpgradePrice, r.upgrade);
    EXPECT_EQ(c.TicketUpgradePrice(), r.upgrade);
    EXPECT_EQ(c.ticketUpgradePrice, r.upgrade);
    EXPECT_EQ(c.TicketPrice(), r.ticket);
    EXPECT_EQ(c.ticketPrice, r.ticket);
  }
  // Outside the table each operation answers its last result.
  for (int level : {0, 11, -3}) {
    // Depends on the loop above ending at level 10: these levels fail the table check, so the
    // stored 1858 and 59 come back unchanged.
    SCOPED_TRACE(level);
    c.busLevel = level;
    c.ticketPriceUpgrade = level;
    EXPECT_EQ(c.BusUpgradePrice(), 1858);
    EXPECT_EQ(c.TicketUpgradePrice(), 1858);
    EXPECT_EQ(c.TicketPrice(), 59);
  }
}

// Loading computes no price, so the stored results are still 0 when the first question comes from
// outside the table.
TEST_F(CharacterTest, PriceOutsideTheTableIsZeroWhenNothingWasComputedYet) {
  Character& c = MakeCharacter();
  c.busLevel = 0;
  c.ticketPriceUpgrade = 12;
  EXPECT_EQ(c.BusUpgradePrice(), 0);
  EXPECT_EQ(c.TicketUpgradePrice(), 0);
  EXPECT_EQ(c.TicketPrice(), 0);
}

TEST_F(CharacterTest, TilePriceByTileCount) {
  Character& c = MakeCharacter();
  // The counts sit on both sides of each step: 1 and 2, 3 and 4, 4 and 5, 19 and 20. The price
  // falls at the last one.
  const std::pair<int, int> rows[] = {{-1, 100}, {0, 100},   {1, 100},   {2, 500},   {3, 500},   {4, 1000},
                                      {5, 5000}, {19, 5000}, {20, 1250}, {21, 1250}, {500, 1250}};
  for (auto [tiles, price] : rows) {
    SCOPED_TRACE(tiles);
    c.tileCount = tiles;
    EXPECT_EQ(c.TilePrice(), price);
    EXPECT_EQ(c.tilePrice, price);
  }
}

TEST_F(CharacterTest, LevelUpgradesStopAtTheCapAndStillSave) {
  Character& c = MakeCharacter();
  // From level 1, nine calls reach 10 and the remaining three must change nothing.
  for (int i = 0; i < 12; ++i) {
    c.BusLevelUpgrade();
    c.TicketUpgrade();
  }
  EXPECT_EQ(c.busLevel, 10);
  EXPECT_EQ(c.ticketPriceUpgrade, 10);
  EXPECT_EQ(Saved().busLevel, 10);
  EXPECT_EQ(Saved().ticketPriceUpgrade, 10);

  c.SetLevel(7);
  EXPECT_EQ(c.driverSkill, 7);
  // SetLevel takes off the old need of 100 whatever the experience is, so it goes down to -99
  // here. The new need is 7 × 50 = 350.
  EXPECT_EQ(c.experience, 1 - 100);
  EXPECT_EQ(c.experienceToNextLevel, 350);
  EXPECT_EQ(Saved().driverSkill, 7);
}

TEST_F(CharacterTest, DistrictsAndTiles) {
  Character& c = MakeCharacter();
  c.ChunkSave(5, 1);
  EXPECT_TRUE(c.cityFive[0]->activeSelf());
  c.ChunkSave(2, 0);  // only districts 3 to 5 are bought
  EXPECT_EQ(c.city2, 1);
  c.ChunkSave(5, 0);
  EXPECT_FALSE(c.cityFive[0]->activeSelf());

  c.GetTileCount(99);
  // A new game starts with a count of 1, and the call adds one, not the 99 passed in.
  EXPECT_EQ(c.tileCount, 2);
  EXPECT_EQ(Saved().tileCount, 2);
}

TEST_F(CharacterTest, ResetMyGameKeepsDistrictCostsAndTheMap) {
  Character& c = MakeCharacter();
  c.cName = "Ada";
  // Assigning fields directly saves nothing; the ChunkSave call further down writes them all to
  // the file together.
  c.myMoney = 9000;
  c.tileCount = 4;
  c.helperBus1 = c.helperBus2 = c.helperBus3 = 1;
  c.stationCount = 6;
  c.busLevel = 8;
  c.driverSkill = 5;
  c.experience = 70;
  c.experienceToNextLevel = 250;
  c.ticketPriceUpgrade = 9;
  c.yellowCity = 0;
  c.orangeCity = 12;
  c.pinkCity = 300;
  c.ChunkSave(3, 1);  // district 3 open and shown

  c.ResetMyGame();
  CharacterData expected = CharacterData::NewGame();
  expected.experienceToNextLevel = 50;
  // The new game would owe 200, 500 and 300, so the 0 and the 12 prove that the costs are kept.
  // The 300 is the same either way.
  expected.yellowCity = 0;
  expected.orangeCity = 12;
  expected.pinkCity = 300;
  // Memory and file are compared separately, since a reset that forgot to save would pass the
  // first check alone.
  EXPECT_EQ(CharacterData::From(c), expected);
  EXPECT_EQ(Saved(), expected);
  EXPECT_TRUE(c.firstGame);                   // left as it was
  // The flag city3 is already 0 here, so object and flag disagree until GenerateMap next runs.
  EXPECT_TRUE(c.cityThree[0]->activeSelf());  // the map is not re-applied
}

TEST_F(CharacterTest, OutOfRangeLevelsAndFlagsLoadCorrectedWithOneWarning) {
  struct Case {
    std::int32_t stored, level, flag;  // the value in the file; as a level; as a flag
  };
  // Levels are clamped to the nearer end, while any flag other than 0 becomes 1: a stored -5 loads
  // as level 1 and flag 1.
  const Case cases[] = {{0, 1, 0},  {1, 1, 1}, {10, 10, 1}, {11, 10, 1}, {999, 10, 1},
                        {-5, 1, 1}, {2, 2, 1}, {-1, 1, 1},  {7, 7, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    CharacterData data = CharacterData::NewGame();
    data.busLevel = data.ticketPriceUpgrade = c.stored;
    // helperBus2 is left at its valid 0, so the last check of the loop can show that the warning
    // does not name it.
    data.helperBus1 = data.helperBus3 = data.City4 = c.stored;
    ASSERT_EQ(SaveLoad::SaveDataTo(SaveLoad::SavePath(), data), "");
    Restart();
    log().Clear();
    Character& loaded = MakeCharacter();
    EXPECT_EQ(loaded.busLevel, c.level);
    EXPECT_EQ(loaded.ticketPriceUpgrade, c.level);
    EXPECT_EQ(loaded.helperBus1, c.flag);
    EXPECT_EQ(loaded.helperBus3, c.flag);
    EXPECT_EQ(loaded.city4, c.flag);
    EXPECT_EQ(loaded.cityFour[0]->activeSelf(), c.flag == 1);
    // The two ranges differ: 0 is wrong only as a level, 2, 7 and 10 only as flags, and 1 is right
    // as both.
    const bool levelsOut = c.stored < 1 || c.stored > 10, flagsOut = c.stored != 0 && c.stored != 1;
    const int warnings = log().Count("out of range");
    // Up to five fields are wrong at once, but they are joined into a single message, so the count
    // never goes above 1.
    EXPECT_EQ(warnings, levelsOut || flagsOut ? 1 : 0);
    if (levelsOut) {
      EXPECT_TRUE(log().Contains("busLevel " + std::to_string(c.stored)));
    }
    if (flagsOut) {
      EXPECT_TRUE(log().Contains("helperBus1 " + std::to_string(c.stored)));
    }
    EXPECT_FALSE(log().Contains("helperBus2")) << "only the fields out of range are named";
    Restart();
  }
}

}  // namespace
