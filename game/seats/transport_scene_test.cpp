// A delivery from end to end in a small scene with real trigger zones: the bus stands in a
// station's zone, boards its passengers, who fly over and take their seats; it is moved into
// the zones of their colours and delivers them there, for the right money.

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "engine/random/random.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/overlay/canvas_manager.h"
#include "game/progress/character.h"
#include "game/seats/ai_bus.h"
#include "game/seats/happiness_bar.h"
#include "game/seats/helper_bus_ui.h"
#include "game/seats/over_bus_ui_manager.h"
#include "game/seats/seat_builders.h"
#include "game/stations/testing/transport_scene.h"

namespace {

using transport_testing::TransportTest;
using P = PassengerType;

class TransportSceneTest : public TransportTest {
 public:
  // Colour rows shown in the passenger panel.
  static int RowsShown(const PassengerPanelView& panel) {
    engine::Transform& rows = panel.passengerPanel->transform().GetChild(0);
    int n = 0;
    for (int i = 0; i < rows.childCount(); ++i) n += rows.GetChild(i).gameObject().activeSelf() ? 1 : 0;
    return n;
  }
  // Steps physics until done() or n steps have passed; returns the steps taken.
  template <class F>
  int StepUntil(F done, int n) {
    for (int i = 1; i <= n; ++i) {
      StepPhysics(1);
      if (done()) return i;
    }
    return -1;
  }
};

TEST_F(TransportSceneTest, ABusBoardsAtAStationAndDeliversInTheZonesOfTheColours) {
  engine::Random::InitState(11);
  Character& character = MakeCharacter(3);

  auto& controller = Create("GameController");
  controller.SetTag("GameController");
  controller.AddComponent<engine::Canvas>();
  PassengerPanelView panel = BuildPassengerPanel(scene(), controller.transform());
  auto& canvas = controller.AddComponent<CanvasManager>();
  canvas.passengerPanel = panel.passengerPanel;
  canvas.redPersonCount = panel.countLabels[0];
  canvas.bluePersonCount = panel.countLabels[1];
  canvas.greenPersonCount = panel.countLabels[2];
  canvas.pinkPersonCount = panel.countLabels[3];
  canvas.orangePersonCount = panel.countLabels[4];

  SeatStatus& bus = MakeBus({0, 0, 0}, /*body=*/true);
  PlayerSeats parts = AddPlayerSeats(bus.gameObject(), {});
  StationStatus& red = MakeStation(CityEnumSelect::cityOne,
                                   {P::BluePassenger, P::GreenPassenger, P::BluePassenger}, {0, 0, 0});
  engine::GameObject& blue = MakeZone("BlueCity", {0, 0, -100});
  engine::GameObject& green = MakeZone("GreenCity", {100, 0, 0});
  Frame(1);

  // Boarding: one passenger every 20 steps; each flies over and takes its seat.
  int boarded = StepUntil([&] { return bus.fullSeatCount == 3; }, 200);
  EXPECT_GE(boarded, 60);
  EXPECT_LE(boarded, 62);
  EXPECT_TRUE(red.waitingPassengers.empty());
  AdvanceSeconds(1.5);
  EXPECT_EQ(bus.bluePassCount, 2);
  EXPECT_EQ(bus.greenPassCount, 1);
  EXPECT_EQ(red.passengerContainer->childCount(), 0);  // every passenger reached the bus
  EXPECT_EQ(RowsShown(panel), 2);
  EXPECT_EQ(panel.countLabels[1]->text, "x   2");
  EXPECT_FLOAT_EQ(panel.passengerPanel->alpha, 1);
  EXPECT_FLOAT_EQ(parts.overlay->happinessBarPanel->alpha, 1);
  EXPECT_EQ(parts.overlay->seatStatusText->text, "3 / 4");
  EXPECT_EQ(character.myMoney, 0);

  // Into the blue zone: the delivery pace carried over from the station, so the first blue
  // passenger pays at once, the second 20 steps later; 10 each at ticket level 3.
  bus.transform().SetPosition(blue.transform().position());
  int first = StepUntil([&] { return bus.bluePassCount == 1; }, 30);
  EXPECT_GE(first, 1);
  EXPECT_LE(first, 3);
  int second = StepUntil([&] { return bus.bluePassCount == 0; }, 30);
  EXPECT_EQ(second, 20);
  EXPECT_EQ(character.myMoney, 20);
  StepPhysics(40);
  EXPECT_EQ(character.myMoney, 20);  // green does not get off here

  // Into the green zone: 20 for the green passenger, and the bus is empty.
  bus.transform().SetPosition(green.transform().position());
  EXPECT_GT(StepUntil([&] { return bus.fullSeatCount == 0; }, 60), 0);
  EXPECT_EQ(character.myMoney, 40);
  EXPECT_EQ(character.experience, 1 + 3 * 5);
  AdvanceSeconds(1.2);
  EXPECT_FLOAT_EQ(panel.passengerPanel->alpha, 0);
  EXPECT_FLOAT_EQ(parts.overlay->happinessBarPanel->alpha, 0);
  EXPECT_FLOAT_EQ(parts.happiness->happiness, 100);
  EXPECT_EQ(RowsShown(panel), 0);
}

TEST_F(TransportSceneTest, TwoStaysOfOneZoneInAStepCountAsOneStep) {
  // A bus with two colliders in a zone receives a stay for each pair in every physics step.
  MakeCharacter();
  SeatStatus& bus = MakeBus();
  StationStatus& station = MakeStation(CityEnumSelect::cityOne, std::vector<P>(3, P::BluePassenger));
  engine::Collider& zone = *station.GetComponent<engine::BoxCollider>();
  Frame(1);
  std::vector<int> boardedAt;
  for (int step = 1; step <= 45; ++step) {
    int before = bus.fullSeatCount;
    bus.OnTriggerStay(zone);
    bus.OnTriggerStay(zone);
    StepPhysics(1);
    if (bus.fullSeatCount != before) boardedAt.push_back(step);
  }
  EXPECT_EQ(boardedAt, (std::vector<int>{20, 40}));
}

TEST_F(TransportSceneTest, AHelperBusDrivesItsRouteBoardsAtItsStationAndEarnsTheFareAtTheDropOff) {
  engine::Random::InitState(21);
  Character& character = MakeCharacter(2);  // fare 7
  character.helperBus1 = 1;
  auto& ground = Create("Ground");
  auto& surface = ground.AddComponent<engine::NavMeshSurface>();
  surface.size = {200, 0, 200};
  SeatStatus& player = MakeBus({0, 0, 90}, /*body=*/true);
  StationStatus& station =
      MakeStation(CityEnumSelect::cityOne, std::vector<P>(3, P::BluePassenger), {30, 0, 0}, "Station");
  engine::GameObject& dropOff = BuildDropOffZone(scene(), "DropOff", {-30, 0, 0});
  HelperBusPadLayout layout;
  layout.position = {0, 0, -20};
  layout.busOffset = {0, 0, 8};
  layout.passengerStation = &station.transform();
  layout.targetStation = &dropOff.transform();
  engine::GameObject& pad = BuildHelperBusPad(scene(), layout);
  AIBus& helper = *pad.transform().GetChild(0).gameObject().GetComponent<AIBus>();
  ASSERT_TRUE(engine::NavMesh::Build());
  Frame(1);
  Frame(1);
  EXPECT_EQ(pad.GetComponent<HelperBusUI>(), nullptr);  // bought before: the pad removed itself
  EXPECT_TRUE(helper.gameObject().activeSelf());

  // To the station: three passengers board, one per step, and fly to the helper bus.
  float start = engine::Time::time;
  while (helper.fullSeatCount < 3 && engine::Time::time - start < 30) Frame(1);
  ASSERT_EQ(helper.fullSeatCount, 3);
  EXPECT_LT(engine::Vector3::Distance(helper.transform().position(), station.transform().position()), 8);

  // To the drop-off: 7 for each passenger, nothing for the player's experience.
  while (character.myMoney < 21 && engine::Time::time - start < 60) Frame(1);
  EXPECT_EQ(character.myMoney, 21);
  EXPECT_EQ(character.experience, 1);
  EXPECT_EQ(helper.fullSeatCount, 0);
  EXPECT_LT(engine::Vector3::Distance(helper.transform().position(), dropOff.transform().position()), 8);
  // The passengers flew to the helper bus (only refills are left at the station) and counted
  // nothing on the empty player's bus.
  EXPECT_EQ(station.passengerContainer->childCount(), static_cast<int>(station.waitingPassengers.size()));
  EXPECT_EQ(player.bluePassCount, 0);
}

}  // namespace
