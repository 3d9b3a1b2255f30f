/*
 * Exercises a station's queue, colour choice, refill, marker and hand-over in a small scene, with
 * no real bus route. A test builds the bus and station, then runs a frame before checking, because
 * the station counts its passengers, excludes its own colour and looks up the bus at its first
 * update. After that it calls the station directly or lets game time pass. Tests that depend on
 * draws seed the engine's shared generator first, so that their counts and waits repeat.
 */
#include "game/stations/station_status.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "engine/core/time.h"
#include "engine/graphics/off_screen_target.h"
#include "engine/random/random.h"
#include "engine/ui/text.h"
#include "game/stations/passenger.h"
#include "game/stations/testing/transport_scene.h"

namespace {

using transport_testing::TransportTest;
using P = PassengerType;

class StationTest : public TransportTest {
 public:
  // Colour index of the template SelectPassenger picked.
  int Pick(StationStatus& station) {
    // SelectPassenger returns a reference into passengerPrefabs, so the distance from element 0 is
    // the colour index. A returned copy would make this subtraction meaningless.
    return static_cast<int>(&station.SelectPassenger() - &station.passengerPrefabs[0]);
  }
  // Tallies n picks by colour index. The picks spawn nobody, so the queue stays as it was, but
  // they do advance the shared random sequence.
  std::array<int, 5> Draws(StationStatus& station, int n) {
    std::array<int, 5> counts{};
    for (int i = 0; i < n; ++i) ++counts[Pick(station)];
    return counts;
  }
};

// ctest-label: tsan
TEST_F(StationTest, ScenePlacedPassengersAreTheFirstQueue) {
  MakeBus();
  StationStatus& station =
      MakeStation(CityEnumSelect::cityOne, {P::BluePassenger, P::GreenPassenger, P::BluePassenger});
  Frame(1);
  // The first update replaces kNoDistrict (10) with the station's own district, 0 for cityOne.
  EXPECT_EQ(station.deactifPassenger, 0);
  EXPECT_EQ(station.currentPassenger, 3);
  ASSERT_EQ(station.waitingPassengers.size(), 3u);
  EXPECT_EQ(station.waitingPassengers[1]->tag(), "GreenPassenger");
  EXPECT_EQ(station.infoText->text, "3 / 7");
  EXPECT_FALSE(station.spawning);  // no refill until a bus takes a passenger
}

TEST_F(StationTest, ARedStationSpawnsBlueOnlyUntilGreenOpensThenBlueAndGreenEqually) {
  engine::Random::InitState(1234);
  StationStatus& station = MakeStation(CityEnumSelect::cityOne, {});
  Frame(1);

  // With no zone built, only red and blue count as open, and red is the station's own colour, so
  // blue is the single candidate.
  std::array<int, 5> closed = Draws(station, 1000);
  EXPECT_EQ(closed[static_cast<int>(P::BluePassenger)], 1000);

  engine::GameObject& green = MakeZone("GreenCity");
  std::array<int, 5> open = Draws(station, 4000);
  // Counts cannot be negative, so a zero sum proves that each of the three other colours was never
  // drawn.
  EXPECT_EQ(open[0] + open[3] + open[4], 0);
  // Two equal candidates give 2000 of 4000 draws with a standard deviation of about 32, so a
  // margin of 150 passes an even choice and still catches a skewed one.
  EXPECT_NEAR(open[static_cast<int>(P::BluePassenger)], 2000, 150);
  EXPECT_NEAR(open[static_cast<int>(P::GreenPassenger)], 2000, 150);

  // A district whose objects are inactive (closed) counts as closed again.
  green.SetActive(false);
  EXPECT_EQ(Draws(station, 200)[static_cast<int>(P::BluePassenger)], 200);
}

TEST_F(StationTest, PinkIsSpawnedOnlyWhilePinkIsOpenAndNeverAtThePinkStation) {
  engine::Random::InitState(99);
  StationStatus& blueStation = MakeStation(CityEnumSelect::cityTwo, {});
  Frame(1);
  EXPECT_EQ(Draws(blueStation, 300)[static_cast<int>(P::PinkPassenger)], 0);

  // The pink station is itself an open object of the pink district.
  StationStatus& pinkStation = MakeStation(CityEnumSelect::cityFive, {});
  MakeZone("OrangeCity");
  Frame(1);
  std::array<int, 5> pinkDraws = Draws(pinkStation, 3000);
  EXPECT_EQ(pinkDraws[static_cast<int>(P::PinkPassenger)], 0);
  // Green has no zone here, and pink is excluded at its own station, which leaves three
  // candidates: 3000 / 3 = 1000 draws each.
  for (P c : {P::RedPassenger, P::BluePassenger, P::OrangePassenger})
    EXPECT_NEAR(pinkDraws[static_cast<int>(c)], 1000, 120);
  std::array<int, 5> blueDraws = Draws(blueStation, 3000);
  EXPECT_EQ(blueDraws[static_cast<int>(P::BluePassenger)], 0);
  // The blue station now chooses among red, pink and orange. Its pink count was 0 before the pink
  // station existed, so open districts are looked up anew rather than remembered from the first
  // frame.
  EXPECT_NEAR(blueDraws[static_cast<int>(P::PinkPassenger)], 1000, 120);
}

TEST_F(StationTest, AHandOverFromSixOfSevenRefillsOneEveryFiveToTenSecondsUpToSeven) {
  engine::Random::InitState(7);
  MakeBus();
  // Starting one below the maximum separates the two causes of a refill: the free place alone
  // starts none, the hand-over does. Taking one leaves 5, so exactly two spawns are due.
  StationStatus& station = MakeStation(CityEnumSelect::cityTwo, std::vector<P>(6, P::RedPassenger));
  Frame(1);
  ASSERT_EQ(station.currentPassenger, 6);

  station.TakePassenger(1);
  EXPECT_EQ(station.currentPassenger, 5);
  EXPECT_EQ(station.waitingPassengers.size(), 5u);
  // No frame has run since the call, so the refill must mark itself as running within
  // TakePassenger.
  EXPECT_TRUE(station.spawning);

  // Record when the count rises, over a minute of game time.
  float start = engine::Time::time;
  std::vector<float> rises;
  int last = station.currentPassenger;
  // Two waits last at most about 20 s. The rest of the minute shows that nobody is added once the
  // queue is full.
  while (engine::Time::time - start < 60) {
    Frame(1);
    if (station.currentPassenger != last) {
      rises.push_back(engine::Time::time - start);
      last = station.currentPassenger;
    }
  }
  ASSERT_EQ(rises.size(), 2u);
  EXPECT_GE(rises[0], 5.0f);
  // The extra 0.05 s allows for frame steps: a rise is noticed only after the frame in which it
  // happened.
  EXPECT_LE(rises[0], 10.05f);
  EXPECT_GE(rises[1] - rises[0], 5.0f);
  EXPECT_LE(rises[1] - rises[0], 10.05f);
  EXPECT_EQ(station.currentPassenger, 7);
  EXPECT_EQ(station.waitingPassengers.size(), 7u);
  EXPECT_FALSE(station.spawning);
  EXPECT_EQ(station.infoText->text, "7 / 7");
}

TEST_F(StationTest, SeveralRefillChainsNeverPushTheQueuePastItsMaximum) {
  engine::Random::InitState(3);
  MakeBus();
  StationStatus& station = MakeStation(CityEnumSelect::cityTwo, std::vector<P>(7, P::RedPassenger));
  Frame(1);
  // A helper bus takes one per physics step: each hand-over in the 0.1 s after a spawn starts
  // another chain, and every chain that was waiting when the queue filled up wakes later.
  for (int round = 0; round < 20; ++round) {
    // Up to three hand-overs happen with no time between them. The empty check keeps the caller's
    // side of TakePassenger's contract.
    for (int i = 0; i < 3 && !station.waitingPassengers.empty(); ++i) station.TakePassenger(1);
    // Even rounds let 6 s pass, enough for some waits to end; odd rounds let only 0.05 s pass, so
    // the next hand-overs can fall within the 0.1 s after a spawn.
    AdvanceSeconds(round % 2 ? 0.05 : 6);
    SCOPED_TRACE(round);
    ASSERT_LE(station.waitingPassengers.size(), 7u);
  }
  // Nobody boards any more, so the remaining chains must bring both the list and the count to rest
  // at 7.
  AdvanceSeconds(60);
  EXPECT_EQ(station.waitingPassengers.size(), 7u);
  EXPECT_EQ(station.currentPassenger, 7);
}

TEST_F(StationTest, WithTwoSpawnPointsEveryPassengerAppearsAtTheFirst) {
  engine::Random::InitState(3);
  StationLayout layout;
  layout.city = CityEnumSelect::cityOne;
  layout.position = {10, 0, 0};
  layout.spawnPoints = {{2, 0, 2}, {-2, 0, 2}};
  // Five waits of at most 10 s fit into the 60 s below, so the queue is full whatever the draws
  // are.
  layout.maxPassanger = 5;
  StationStatus& station = *BuildStation(scene(), layout).GetComponent<StationStatus>();
  Frame(1);
  station.TakePassenger(1);  // empty queue: nobody walks, the refill starts
  AdvanceSeconds(60);
  ASSERT_EQ(station.waitingPassengers.size(), 5u);
  for (auto& p : station.waitingPassengers) {
    engine::Vector3 at = p->transform().position();
    // Spawn points are relative to the station: 10 + 2 = 12 for the first, while the second would
    // give 8.
    EXPECT_FLOAT_EQ(at.x, 12);
    EXPECT_FLOAT_EQ(at.z, 2);
    EXPECT_NEAR(p->transform().eulerAngles().y, 270, 0.01);
  }
}

TEST_F(StationTest, SurplusScenePassengersAreTrimmedToTheMaximum) {
  StationStatus& station = MakeStation(CityEnumSelect::cityOne, std::vector<P>(9, P::BluePassenger));
  Frame(1);
  Frame(3);
  EXPECT_EQ(station.currentPassenger, 7);
  EXPECT_EQ(station.waitingPassengers.size(), 7u);
  AdvanceSeconds(0.5);
  // The queue was checked above; this checks the scene itself, where the two surplus passengers
  // must be gone from the container too.
  EXPECT_EQ(station.passengerContainer->childCount(), 7);
  for (auto& p : station.waitingPassengers) EXPECT_TRUE(p);
}

// ctest-label: tsan
TEST_F(StationTest, ACountAboveTheMaximumWithAnEmptyQueueTouchesNothing) {
  StationStatus& station = MakeStation(CityEnumSelect::cityOne, {});
  Frame(1);
  // Forces a count that no list entry backs. Trimming must depend on the queue's own size, or it
  // would remove from an empty vector.
  station.currentPassenger = 9;
  Frame(5);
  EXPECT_TRUE(station.waitingPassengers.empty());
  EXPECT_EQ(station.currentPassenger, 9);
  EXPECT_TRUE(log().Errors().empty());
}

TEST_F(StationTest, TheMarkerShowsOnlyWhileSomeoneWaitsAndTheBusHasRoom) {
  SeatStatus& bus = MakeBus();
  StationStatus& station = MakeStation(CityEnumSelect::cityOne, {P::BluePassenger});
  Frame(2);
  ASSERT_TRUE(station.offScreenTarget);
  EXPECT_TRUE(station.offScreenTarget->enabled());
  // The passenger still waits, so only the full bus can hide the marker.
  bus.fullSeatCount = bus.seatCount;
  Frame(1);
  EXPECT_FALSE(station.offScreenTarget->enabled());
  // Frees the seats again, so that in the next check the empty queue is the only reason to hide
  // the marker.
  bus.fullSeatCount = 0;
  station.TakePassenger(1);
  Frame(1);
  EXPECT_FALSE(station.offScreenTarget->enabled());
}

TEST_F(StationTest, APassengerGoesToTheNearerBusAndATieGoesToTheHelperBus) {
  struct Case {
    float helperX;
    bool toHelper;
  };
  // The player's bus is 10 from the passenger. A helper at 10 or -10 ties and wins, one at 9 is
  // nearer, and one at 11 loses to the player's bus.
  for (Case c : {Case{10, true}, Case{-10, true}, Case{9, true}, Case{11, false}}) {
    SCOPED_TRACE(c.helperX);
    Restart();
    MakeBus({10, 0, 0});
    auto& helper = Create("Helper");
    helper.SetTag("AIBus");
    helper.transform().SetPosition({c.helperX, 0, 0});
    StationStatus& station = MakeStation(CityEnumSelect::cityOne, {P::BluePassenger});
    int raised = 0;
    Passenger::TakePassenger.Subscribe([&] { ++raised; });
    Frame(1);
    Passenger& passenger = *station.waitingPassengers[0]->GetComponent<Passenger>();
    // Moved after the first frame, once the passenger is queued, so that both distances are
    // measured from the origin and the ties are exact.
    passenger.transform().SetPosition({0, 0, 0});
    station.TakePassenger(1);
    EXPECT_EQ(raised, 1);
    ASSERT_TRUE(passenger.flyTarget);
    EXPECT_EQ(passenger.flyTarget.get() == &helper.transform(), c.toHelper);
    // The target is set during the call, but following starts only after a short delay, which has
    // passed 0.25 s later.
    EXPECT_FALSE(passenger.isFollow);
    AdvanceSeconds(0.25);
    EXPECT_TRUE(passenger.isFollow);
  }
}

}  // namespace
