/*
 * Tests the helper bus and the pad that sells it. The bus tests call StayInZone and LeaveZone
 * directly, one call standing for one physics step, so boarding and delivery can be counted
 * exactly without driving or collisions. The pad tests build a pad, open its offer or press its
 * button, and then check money, save data and which objects remain. Most tests run a frame after
 * building their objects so that Start has run before anything is checked.
 */
#include "game/seats/ai_bus.h"

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/progress/character.h"
#include "game/save/save_load.h"
#include "game/seats/helper_bus_ui.h"
#include "game/seats/seat_builders.h"
#include "game/stations/passenger.h"
#include "game/stations/testing/transport_scene.h"

namespace {

using transport_testing::TransportTest;
using P = PassengerType;

class HelperBusTest : public TransportTest {
 public:
  // The bus gets no NavMeshAgent, so it stays where it is put, far from the zones, and only the
  // test's own calls change its state.
  AIBus& MakeHelperBus() {
    auto& object = Create("Helper");
    object.SetTag("AIBus");
    object.transform().SetPosition({0, 0, 900});
    return object.AddComponent<AIBus>();
  }
  HelperBusUI& MakePad(int whichHelper) {
    HelperBusPadLayout layout;
    layout.whichHelper = whichHelper;
    layout.position = {40, 0, 0};
    return *BuildHelperBusPad(scene(), layout).GetComponent<HelperBusUI>();
  }
};

TEST_F(HelperBusTest, FourPassengersInTheDropOffZoneTheFirstAfter41StepsThenOnePerStep) {
  Character& character = MakeCharacter(1);
  AIBus& bus = MakeHelperBus();
  engine::GameObject& dropOff = BuildDropOffZone(scene(), "DropOff", {0, 0, -50});
  Frame(1);
  // Set after the first frame and without a station, so the test covers delivery alone.
  bus.fullSeatCount = 4;

  std::vector<int> deliveredAt;
  // Runs past the 44th step on purpose: the last six steps find an empty bus and must neither pay
  // again nor stop it.
  for (int step = 1; step <= 50; ++step) {
    int before = bus.fullSeatCount;
    bus.StayInZone(dropOff);
    if (bus.fullSeatCount != before) deliveredAt.push_back(step);
    if (step == 41) {
      EXPECT_EQ(bus.busStatus, BusStatus::Taking);
    }
  }
  EXPECT_EQ(deliveredAt, (std::vector<int>{41, 42, 43, 44}));
  EXPECT_EQ(character.myMoney, 4 * 5);  // the plain fare, no multiplier
  EXPECT_EQ(character.experience, 1);   // and no experience
  EXPECT_EQ(bus.busStatus, BusStatus::Movable);

  // The pace is never reset: the next load is delivered one per step from the first.
  bus.fullSeatCount = 2;
  // Leaving does not touch teststation, which is about 2.5 after 50 steps and so already above the
  // threshold of 2. The next single step therefore delivers, taking the count from 2 to 1.
  bus.LeaveZone(dropOff);
  bus.StayInZone(dropOff);
  EXPECT_EQ(bus.fullSeatCount, 1);
}

// ctest-label: tsan
TEST_F(HelperBusTest, AtItsStationItBoardsOnePassengerPerStepAndLeavesWhenTheQueueIsEmpty) {
  MakeCharacter();
  MakeBus();
  AIBus& bus = MakeHelperBus();
  StationStatus& station = MakeStation(CityEnumSelect::cityOne,
                                       {P::BluePassenger, P::BluePassenger, P::BluePassenger}, {}, "Station");
  Frame(1);
  for (int i = 1; i <= 3; ++i) {
    bus.StayInZone(station.gameObject());
    EXPECT_EQ(bus.fullSeatCount, i);
    EXPECT_EQ(bus.busStatus, BusStatus::Taking);
  }
  // The fourth step finds no one waiting. One seat is still free, so it is the empty queue and not
  // a full bus that releases it.
  bus.StayInZone(station.gameObject());
  EXPECT_EQ(bus.fullSeatCount, 3);
  EXPECT_EQ(bus.busStatus, BusStatus::Movable);
  bus.LeaveZone(station.gameObject());
  EXPECT_FLOAT_EQ(bus.stayStationTimer, 0);
}

// Braking to a stand, a boarding or delivering bus can roll out of its zone: it must not stay
// stopped outside it for the rest of the game.
TEST_F(HelperBusTest, ABusThatRollsOutOfItsZoneWhileStandingDrivesOn) {
  MakeCharacter();
  AIBus& bus = MakeHelperBus();
  // Six passengers for four seats, so after one step both a free seat and a queue remain and the
  // bus is still Taking when it leaves.
  StationStatus& station =
      MakeStation(CityEnumSelect::cityOne, std::vector<P>(6, P::BluePassenger), {}, "Station");
  engine::GameObject& dropOff = BuildDropOffZone(scene(), "DropOff", {0, 0, -50});
  Frame(1);
  bus.StayInZone(station.gameObject());
  ASSERT_EQ(bus.busStatus, BusStatus::Taking);
  bus.LeaveZone(station.gameObject());
  EXPECT_EQ(bus.busStatus, BusStatus::Movable);

  bus.fullSeatCount = 3;
  bus.teststation = 10;  // past the delivery pace
  // Delivers one of the three passengers. With two left the bus stays Taking, which is the state
  // that LeaveZone has to clear.
  bus.StayInZone(dropOff);
  ASSERT_EQ(bus.busStatus, BusStatus::Taking);
  bus.LeaveZone(dropOff);
  EXPECT_EQ(bus.busStatus, BusStatus::Movable);
  EXPECT_EQ(bus.fullSeatCount, 2);
}

// Four steps fill the four seats, and the fourth already ends in Movable. A fifth step in the zone
// must board no one, which leaves 6 - 4 = 2 passengers waiting.
TEST_F(HelperBusTest, AFullHelperBusIsMovableAtOnce) {
  MakeCharacter();
  AIBus& bus = MakeHelperBus();
  StationStatus& station =
      MakeStation(CityEnumSelect::cityOne, std::vector<P>(6, P::BluePassenger), {}, "Station");
  Frame(1);
  for (int i = 0; i < 4; ++i) bus.StayInZone(station.gameObject());
  EXPECT_EQ(bus.fullSeatCount, 4);
  EXPECT_EQ(bus.busStatus, BusStatus::Movable);
  bus.StayInZone(station.gameObject());
  EXPECT_EQ(station.waitingPassengers.size(), 2u);
}

TEST_F(HelperBusTest, APassengerReachingAHelperBusIsNotCountedOnThePlayersSeats) {
  MakeCharacter();
  SeatStatus& player = MakeBus();
  // The helper here is only a tag and a collider, with no AIBus component, so the passenger has to
  // recognise it without one.
  auto& helper = Create("Helper");
  helper.SetTag("AIBus");
  auto& helperCollider = helper.AddComponent<engine::BoxCollider>();
  StationStatus& station = MakeStation(CityEnumSelect::cityOne, {P::GreenPassenger, P::GreenPassenger});
  Frame(1);
  player.fullSeatCount = 1;
  Passenger& first = *station.waitingPassengers[0]->GetComponent<Passenger>();
  Passenger& second = *station.waitingPassengers[1]->GetComponent<Passenger>();
  first.OnTriggerEnter(helperCollider);
  first.OnTriggerEnter(helperCollider);  // a second contact in the same step changes nothing
  second.OnTriggerEnter(helperCollider);
  EXPECT_EQ(player.greenPassCount, 0);
  // The passengers are checked after a further frame, not straight after the contacts.
  Frame(1);
  EXPECT_TRUE(station.passengerContainer->childCount() == 0) << "both are gone, on the helper bus";
}

TEST_F(HelperBusTest, APadOffersTheBusFor300AndTheButtonNeedsTheMoney) {
  struct Case {
    std::int64_t money;
    bool interactable;
  };
  // The two amounts sit on either side of the price: 299 is one short, and 300 is exactly enough.
  for (Case c : {Case{299, false}, Case{300, true}}) {
    SCOPED_TRACE(c.money);
    Restart();
    // Removes any save on disk so that each case starts from the character made here.
    std::filesystem::remove(SaveLoad::SavePath());
    MakeCharacter(1, 1, c.money);
    HelperBusUI& pad = MakePad(2);
    Frame(1);
    ASSERT_TRUE(pad.helperBus);
    EXPECT_FALSE(pad.helperBus->activeSelf());
    pad.ActivateCanvas();
    EXPECT_EQ(pad.moneyText->text, "300");
    EXPECT_EQ(pad.seatUpgradeButton->interactable, c.interactable);
    // A quarter of a second is enough for the fade to finish in either direction.
    AdvanceSeconds(0.25);
    EXPECT_FLOAT_EQ(pad.myUpgradeCanvas->alpha, 1);
    pad.DeactivateCanvas();
    AdvanceSeconds(0.25);
    EXPECT_FLOAT_EQ(pad.myUpgradeCanvas->alpha, 0);
  }
}

TEST_F(HelperBusTest, BuyingTheHelperBusPaysSavesShowsTheBusAndRemovesThePadForGood) {
  Character& character = MakeCharacter(1, 1, 450);
  HelperBusUI& pad = MakePad(3);
  Frame(1);
  // These references are taken before the purchase because the pad removes itself afterwards, and
  // the checks below still need the bus, the button and proof that the pad is gone.
  engine::Ref<engine::GameObject> helperBus = pad.helperBus;
  engine::Ref<engine::Button> button = pad.seatUpgradeButton;
  engine::Ref<HelperBusUI> padRef = &pad;
  pad.ActivateCanvas();
  button->Click();
  // 450 less the price of 300.
  EXPECT_EQ(character.myMoney, 150);
  EXPECT_EQ(character.helperBus3, 1);
  EXPECT_EQ(SaveLoad::LoadData()->helperBus3, 1);
  EXPECT_TRUE(helperBus->activeSelf());
  Frame(1);
  EXPECT_FALSE(padRef);
  button->Click();  // the pad is gone: nothing more is paid
  EXPECT_EQ(character.myMoney, 150);

  // The next start finds the flag: the bus is there and the pad removes itself.
  Restart();
  // The flag is set before the pad is made, so the pad finds the bus already bought when it
  // starts.
  MakeCharacter(1, 1, 150).helperBus3 = 1;
  HelperBusUI& again = MakePad(3);
  engine::Ref<HelperBusUI> againRef = &again;
  // Fetched through the pad's first child while the pad still exists. The bus has to outlive the
  // pad, as the last check shows.
  engine::Ref<engine::GameObject> bus = &again.transform().GetChild(0).gameObject();
  Frame(2);
  EXPECT_FALSE(againRef);
  EXPECT_TRUE(bus->activeSelf());
}

TEST_F(HelperBusTest, ATapWithoutTheMoneyBuysNothing) {
  for (std::int64_t money : {0, 299}) {
    SCOPED_TRACE(money);
    Restart();
    std::filesystem::remove(SaveLoad::SavePath());
    Character& character = MakeCharacter(1, 1, money);
    HelperBusUI& pad = MakePad(3);
    Frame(1);
    pad.seatUpgradeButton->Click();  // a stale button: the offer was never shown
    // Calls the purchase directly, past the button, so the method itself must refuse when the
    // money is short.
    pad.ActivateHelper();
    EXPECT_EQ(character.myMoney, money);
    EXPECT_EQ(character.helperBus3, 0);
    EXPECT_FALSE(pad.helperBus->activeSelf());
  }
}

// The character has 1000, well above the price, so the refusal can only come from the helper
// number 4. It must leave a log message and take nothing.
TEST_F(HelperBusTest, APadForAnUnknownHelperTakesNoMoney) {
  Character& character = MakeCharacter(1, 1, 1000);
  HelperBusUI& pad = MakePad(4);
  Frame(1);
  pad.ActivateHelper();
  EXPECT_EQ(character.myMoney, 1000);
  EXPECT_TRUE(log().Contains("no helper bus 4 to buy"));
}

}  // namespace
