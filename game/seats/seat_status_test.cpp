/*
 * Steps SeatStatus through zones with Stay and checks boarding, delivery, pay and markers, then
 * the overlay and happiness bar that AddPlayerSeats attaches to the bus. Tests run a frame first
 * so that Start has set the seat count from the bus level. Those that need riders set
 * fullSeatCount by hand before WhichPassenger, because a rider is counted only while fewer riders
 * than filled seats are on board. Expected step numbers are exact and depend on how the float
 * timers add up.
 */
#include "game/seats/seat_status.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "engine/graphics/off_screen_target.h"
#include "engine/random/random.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/shape_sprite.h"
#include "engine/ui/text.h"
#include "game/progress/character.h"
#include "game/save/save_load.h"
#include "game/seats/happiness_bar.h"
#include "game/seats/over_bus_ui_manager.h"
#include "game/seats/seat_builders.h"
#include "game/stations/passenger.h"
#include "game/stations/testing/transport_scene.h"
#include "toolkit/events/vantor_event_listener.h"
#include "toolkit/events/vantor_game_event.h"

namespace {

using transport_testing::TransportTest;
using P = PassengerType;

class SeatTest : public TransportTest {
 public:
  // Counts the raises of an event.
  int& Count(const std::shared_ptr<Vantor::Vantor_GameEvent>& event) {
    auto& object = Create("Listener." + event->name());
    // The object stays inactive until the listener has its event and response, so it does not
    // become active half set up.
    object.SetActive(false);
    auto& listener = object.AddComponent<Vantor::Vantor_EventListener>();
    listener.myEvent = event;
    // The lambda and the caller share this element. Appending to a deque keeps references to its
    // elements valid, so a test can hold two counters; a growing vector could move them.
    int* counter = &counters_.emplace_back(0);
    listener.Response.push_back([counter] { ++*counter; });
    object.SetActive(true);
    return *counter;
  }

 private:
  std::deque<int> counters_;  // stable addresses
};

TEST_F(SeatTest, ARedZoneBoardsOneWaitingPassengerEveryTwentyStepsUntilTheStationIsEmpty) {
  MakeCharacter();
  SeatStatus& bus = MakeBus();
  // Nobody waiting here is red, so no delivery in the red zone can offset a boarding in the
  // fullSeatCount comparison below.
  StationStatus& station =
      MakeStation(CityEnumSelect::cityOne, {P::BluePassenger, P::GreenPassenger, P::BluePassenger});
  Frame(1);
  ASSERT_EQ(bus.seatCount, 4);
  engine::GameObject& zone = station.gameObject();

  int steps = 0;
  std::vector<int> boardedAt;
  while (steps < 120) {
    int before = bus.fullSeatCount;
    Stay(bus, zone, 1);
    ++steps;
    if (bus.fullSeatCount != before) boardedAt.push_back(steps);
  }
  // A boarding sets the timer back to 0, so the next one takes 20 further steps. From step 61 on
  // the station is empty and the count stays as it is.
  EXPECT_EQ(boardedAt, (std::vector<int>{20, 40, 60}));
  EXPECT_TRUE(station.waitingPassengers.empty());
  EXPECT_EQ(bus.busStatus, BusStatus::Movable);
}

TEST_F(SeatTest, AFullBusStopsBoardingAndBecomesMovable) {
  MakeCharacter();
  SeatStatus& bus = MakeBus();
  StationStatus& station = MakeStation(CityEnumSelect::cityTwo, std::vector<P>(6, P::RedPassenger));
  Frame(1);
  // Movable is the default, so another status is set first to show that filling the bus changes
  // it.
  bus.busStatus = BusStatus::Taking;
  // 200 steps would be enough for ten boardings, but the four seats are filled after 80, which
  // leaves two of the six waiting.
  Stay(bus, station.gameObject(), 200);
  EXPECT_EQ(bus.fullSeatCount, 4);
  EXPECT_EQ(station.waitingPassengers.size(), 2u);
  EXPECT_EQ(bus.busStatus, BusStatus::Movable);
}

TEST_F(SeatTest, EachColourPaysTheTicketPriceTimesItsMultiplierAndFiveExperience) {
  struct Case {
    P colour;
    const char* tag;
    std::int64_t pay;
    bool flies;
  };
  const Case cases[] = {
      {P::RedPassenger, "RedCity", 10, false},      {P::BluePassenger, "BlueCity", 10, true},
      {P::GreenPassenger, "GreenCity", 20, true},   {P::PinkPassenger, "PinkCity", 20, true},
      {P::OrangePassenger, "OrangeCity", 40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Restart();
    // The previous case saved its money, as its last check shows. With that file still there, the
    // next character might not start at 0.
    std::filesystem::remove(SaveLoad::SavePath());
    // The ticket price has a whole part of 10 here, so green pays 10 * 2 = 20 and orange 10 * 4 =
    // 40.
    Character& character = MakeCharacter(3);
    SeatStatus& bus = MakeBus();
    int& ui = Count(moneyUIUpdate);
    int& fly = Count(moneyFly);
    engine::GameObject& zone = MakeZone(c.tag);
    Frame(1);
    // The seat has to be filled first: with 0 filled seats WhichPassenger would drop the rider and
    // nothing could be delivered.
    bus.fullSeatCount = 1;
    bus.WhichPassenger(static_cast<std::int32_t>(c.colour));
    ASSERT_EQ(bus.ColourCounts()[static_cast<int>(c.colour)], 1);

    // After 19 steps the delivery timer is at about 1.9, below the threshold of 2; the next step
    // takes it past.
    Stay(bus, zone, 19);
    EXPECT_EQ(character.myMoney, 0);
    Stay(bus, zone, 1);
    EXPECT_EQ(character.myMoney, c.pay);
    // The character starts with 1 experience, and one delivery adds 5.
    EXPECT_EQ(character.experience, 1 + 5);
    EXPECT_EQ(bus.fullSeatCount, 0);
    EXPECT_EQ(bus.ColourCounts()[static_cast<int>(c.colour)], 0);
    EXPECT_EQ(ui, 1);
    EXPECT_EQ(fly, c.flies ? 1 : 0);
    EXPECT_EQ(SaveLoad::LoadData()->myMoney, c.pay);
  }
}

TEST_F(SeatTest, AColourZoneDeliversOnlyItsOwnColour) {
  Character& character = MakeCharacter(1);
  SeatStatus& bus = MakeBus();
  engine::GameObject& blue = MakeZone("BlueCity");
  Frame(1);
  bus.fullSeatCount = 2;
  bus.WhichPassenger(static_cast<std::int32_t>(P::GreenPassenger));
  bus.WhichPassenger(static_cast<std::int32_t>(P::GreenPassenger));
  // No blue passenger is on board, so nothing is delivered and the delivery timer is not reset: 60
  // steps of 0.1 bring it to about 6.
  Stay(bus, blue, 60);
  EXPECT_EQ(character.myMoney, 0);
  EXPECT_EQ(bus.greenPassCount, 2);
  // The pace kept growing: entering the right zone delivers at once.
  engine::GameObject& green = MakeZone("GreenCity", {0, 0, -600});
  Stay(bus, green, 1);
  // The fare is 5 here, doubled for green. The delivery resets the timer, so one step lets only
  // one of the two passengers off.
  EXPECT_EQ(character.myMoney, 10);
}

TEST_F(SeatTest, TheColourCountsTogetherNeverExceedTheFilledSeats) {
  MakeCharacter();
  SeatStatus& bus = MakeBus();
  Frame(1);
  // No seat is filled yet, so the test 0 < 0 fails and the arrival is not counted.
  bus.WhichPassenger(static_cast<std::int32_t>(P::OrangePassenger));
  EXPECT_EQ(bus.orangePassCount, 0);
  bus.fullSeatCount = 2;
  // The first two arrivals are counted. The third finds 2 riders for 2 filled seats and is
  // dropped, and so is the fourth.
  for (int i = 0; i < 4; ++i) bus.WhichPassenger(static_cast<std::int32_t>(P::OrangePassenger));
  bus.WhichPassenger(static_cast<std::int32_t>(P::RedPassenger));  // both seats are taken
  bus.WhichPassenger(17);                                          // no such colour
  EXPECT_EQ(bus.ColourCounts(), (std::array<std::int32_t, 5>{0, 0, 0, 0, 2}));
  // With 2 riders and 3 filled seats there is room for one more, of whatever colour.
  bus.fullSeatCount = 3;
  bus.WhichPassenger(static_cast<std::int32_t>(P::RedPassenger));
  EXPECT_EQ(bus.ColourCounts(), (std::array<std::int32_t, 5>{1, 0, 0, 0, 2}));
}

TEST_F(SeatTest, TheZonesOfTheColoursOnBoardShowTheirMarkers) {
  MakeCharacter();
  SeatStatus& bus = MakeBus();
  engine::GameObject& green = MakeZone("GreenCity");
  engine::GameObject& pink = MakeZone("PinkCity", {50, 0, 0});
  Frame(1);
  bus.fullSeatCount = 1;
  // WhichPassenger refreshes the markers itself, so no step inside a zone is needed. Green's count
  // is now 1 and pink's still 0.
  bus.WhichPassenger(static_cast<std::int32_t>(P::GreenPassenger));
  EXPECT_TRUE(green.GetComponent<engine::OffScreenTarget>()->enabled());
  EXPECT_FALSE(pink.GetComponent<engine::OffScreenTarget>()->enabled());
}

TEST_F(SeatTest, ABusUpgradeAndSeatStatusUpdateGiveOneMoreSeat) {
  Character& character = MakeCharacter();
  SeatStatus& bus = MakeBus();
  Frame(1);
  EXPECT_EQ(bus.seatCount, 4);
  character.BusLevelUpgrade();
  // Start set 1 + 3 = 4 seats and does not run again after the upgrade. This call adds the fifth,
  // the same total Start would give at level 2.
  bus.SeatStatusUpdate();
  EXPECT_EQ(bus.seatCount, 5);
}

TEST_F(SeatTest, TwoRedDeliveriesTwentyStepsApartThenTheHappinessPanelFadesOutAtFull) {
  // The time between losses is random, so a fixed seed keeps the run repeatable.
  engine::Random::InitState(5);
  Character& character = MakeCharacter(1);
  SeatStatus& bus = MakeBus();
  // Empty params are enough: the bus already has its SeatStatus, and null fields leave that
  // component's references alone.
  PlayerSeats parts = AddPlayerSeats(bus.gameObject(), {});
  StationStatus& station = MakeStation(CityEnumSelect::cityOne, {});
  Frame(1);

  bus.fullSeatCount = 2;
  bus.WhichPassenger(0);
  bus.WhichPassenger(0);
  AdvanceSeconds(9);  // at least one loss (every 5 to 8 s)
  EXPECT_FLOAT_EQ(parts.overlay->happinessBarPanel->alpha, 1);
  EXPECT_LT(parts.happiness->happiness, 100);
  EXPECT_TRUE(parts.overlay->happinessLoss);

  // The station has nobody waiting, so fullSeatCount can change only through deliveries. Each one
  // resets the timer, which puts the second 20 steps after the first, and the last 20 steps find
  // no rider.
  std::vector<int> deliveredAt;
  for (int step = 1; step <= 60; ++step) {
    int before = bus.fullSeatCount;
    Stay(bus, station.gameObject(), 1);
    if (bus.fullSeatCount != before) deliveredAt.push_back(step);
  }
  EXPECT_EQ(deliveredAt, (std::vector<int>{20, 40}));
  EXPECT_EQ(character.myMoney, 10);
  // Once the last seat is free, LateUpdate fades the panel out and stops the losses. The 20 s at
  // the end would hold at least two losses if they were still running.
  EXPECT_FALSE(parts.overlay->happinessLoss);
  EXPECT_FLOAT_EQ(parts.happiness->happiness, 100);
  AdvanceSeconds(1.1);
  EXPECT_FLOAT_EQ(parts.overlay->happinessBarPanel->alpha, 0);
  AdvanceSeconds(20);
  EXPECT_FLOAT_EQ(parts.happiness->happiness, 100);
}

TEST_F(SeatTest, TheOverlayShowsFilledSeatsAndPlaysThePlusOneEffect) {
  MakeCharacter();
  SeatStatus& bus = MakeBus();
  PlayerSeats parts = AddPlayerSeats(bus.gameObject(), {});
  Frame(1);
  bus.fullSeatCount = 1;
  Frame(1);
  EXPECT_EQ(parts.overlay->seatStatusText->text, "1 / 4");
  // The label is right after one frame, but the fill is given 5 s to approach 1 / 4, hence the
  // tolerance.
  AdvanceSeconds(5);
  EXPECT_NEAR(parts.overlay->seatStatus->fillAmount, 0.25f, 0.001f);

  // AddPlayerSeats creates EffectHolder before the bars, which makes it child 0; the effects
  // appear as its children.
  engine::Transform& holder = parts.overlay->transform().GetChild(0);
  Passenger::TakePassenger.Raise();
  ASSERT_EQ(holder.childCount(), 1);
  engine::Transform& effect = holder.GetChild(0);
  float y0 = effect.localPosition().y;
  // Looks at the effect when it has risen by 200 and shrunk to half size but still exists; 0.1 s
  // later it is gone.
  AdvanceSeconds(0.55);
  EXPECT_NEAR(effect.localPosition().y - y0, 200, 0.01);
  EXPECT_NEAR(effect.localScale().x, 0.5f, 0.001f);
  AdvanceSeconds(0.1);
  EXPECT_EQ(holder.childCount(), 0);

  // A disabled overlay plays nothing.
  parts.overlay->SetEnabled(false);
  Passenger::TakePassenger.Raise();
  EXPECT_EQ(holder.childCount(), 0);
}

TEST_F(SeatTest, SixLossesShowTheNeutralStatusAndSevenTheAngryOne) {
  MakeCharacter();
  SeatStatus& bus = MakeBus();
  PlayerSeats parts = AddPlayerSeats(bus.gameObject(), {});
  HappinessBar& bar = *parts.happiness;
  Frame(1);
  EXPECT_EQ(bar.myHappyStatus, HappinessBar::HappyStatus::Happy);
  EXPECT_EQ(bar.statusImage->sprite, "happy");

  // Six losses of 10 take 100 down to 40, a fill of 0.4 and still neutral. The seventh leaves 30,
  // which is angry, so the two checks enclose the boundary.
  for (int i = 0; i < 6; ++i) bar.LossHappiness(10);
  Frame(2);
  EXPECT_EQ(bar.myHappyStatus, HappinessBar::HappyStatus::Notr);
  EXPECT_EQ(bar.statusImage->sprite, "neutral");
  EXPECT_FLOAT_EQ(bar.frontHappinessBar->fillAmount, 0.4f);

  bar.LossHappiness(10);
  Frame(2);
  EXPECT_EQ(bar.myHappyStatus, HappinessBar::HappyStatus::Angry);
  EXPECT_EQ(bar.statusImage->sprite, "angry");
  // The back bar chips down after the front one over chipSpeed seconds.
  EXPECT_GT(bar.backHappinessBar->fillAmount, 0.3f);
  AdvanceSeconds(3.1);
  EXPECT_FLOAT_EQ(bar.backHappinessBar->fillAmount, 0.3f);

  // Losses stop at zero; a reset fills both bars again.
  for (int i = 0; i < 5; ++i) bar.LossHappiness(10);
  Frame(1);
  EXPECT_FLOAT_EQ(bar.happiness, 0);
  bar.HappinessBarReset();
  AdvanceSeconds(3.2);
  EXPECT_FLOAT_EQ(bar.frontHappinessBar->fillAmount, 1);
  EXPECT_FLOAT_EQ(bar.backHappinessBar->fillAmount, 1);
  EXPECT_EQ(bar.myHappyStatus, HappinessBar::HappyStatus::Happy);
}

TEST_F(SeatTest, EachMoodShowsAFaceOfItsOwn) {
  MakeCharacter();
  SeatStatus& bus = MakeBus();
  PlayerSeats parts = AddPlayerSeats(bus.gameObject(), {});
  HappinessBar& bar = *parts.happiness;
  std::vector<const engine::ShapeSprite*> faces;
  for (const std::string* sprite : {&bar.happyStatus, &bar.notrStatus, &bar.angryStatus}) {
    SCOPED_TRACE(*sprite);
    const engine::ShapeSprite* face = engine::ShapeSprites::Find(*sprite);
    // Ends the test on a missing face, because the lines below dereference the pointer.
    ASSERT_NE(face, nullptr) << "the front-end draws it";
    ASSERT_FALSE(face->empty());
    // Compares the drawings and not their names, so two moods registered with the same picture
    // would fail. Each face is held against those before it, which covers every pair.
    for (const engine::ShapeSprite* other : faces) EXPECT_NE(*face, *other);
    faces.push_back(face);
  }
}

}  // namespace
