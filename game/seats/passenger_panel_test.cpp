/*
 * Runs the UpdatePassengerPanel that takes a view on a panel made by BuildPassengerPanel, with no
 * bus or game controller involved. The fixture owns the integer behind activeSeatType, so a test
 * can compare the number the update wrote with the rows that are really active. Updates within a
 * test build on each other: later checks rely on the size and rows left by the earlier calls.
 */
#include "game/seats/passenger_panel.h"

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/seats/seat_builders.h"

namespace {

class PassengerPanelTest : public engine::testing::EngineTest {
 public:
  PassengerPanelTest() {
    auto& canvas = Create("Canvas");
    canvas.AddComponent<engine::Canvas>();
    view = BuildPassengerPanel(scene(), canvas.transform());
    // The builder leaves this pointer null. The integer is a fixture member, so it lives as long
    // as the view.
    view.activeSeatType = &activeSeatType;
  }
  engine::Transform& rows() { return view.passengerPanel->transform().GetChild(0); }
  int RowsShown() {
    int n = 0;
    for (int i = 0; i < 5; ++i) n += rows().GetChild(i).gameObject().activeSelf() ? 1 : 0;
    return n;
  }
  float Height() { return engine::RectTransform::Of(rows().gameObject()).sizeDelta().y; }

  PassengerPanelView view;
  std::int32_t activeSeatType = 0;
};

TEST_F(PassengerPanelTest, ThreeColoursShowThreeRowsAtHeight270AndTheEmptyBusFadesThePanelOut) {
  UpdatePassengerPanel(view, {1, 0, 2, 0, 1});
  EXPECT_EQ(view.countLabels[0]->text, "x   1");
  EXPECT_EQ(view.countLabels[1]->text, "x   0");
  EXPECT_EQ(view.countLabels[2]->text, "x   2");
  EXPECT_EQ(activeSeatType, 3);
  EXPECT_EQ(RowsShown(), 3);
  // Red, green and orange have counts above zero. Orange is child 4 and shows although pink, child
  // 3, is hidden.
  EXPECT_TRUE(rows().GetChild(4).gameObject().activeSelf());
  EXPECT_FALSE(rows().GetChild(3).gameObject().activeSelf());
  EXPECT_FLOAT_EQ(Height(), 270);
  EXPECT_FLOAT_EQ(engine::RectTransform::Of(rows().gameObject()).sizeDelta().x, 300);
  AdvanceSeconds(0.25);
  EXPECT_FLOAT_EQ(view.passengerPanel->alpha, 1);

  // The same counts again change nothing.
  UpdatePassengerPanel(view, {1, 0, 2, 0, 1});
  EXPECT_EQ(activeSeatType, 3);

  // The last passenger leaves: rows hidden, the size kept, the panel fades out.
  UpdatePassengerPanel(view, {0, 0, 0, 0, 0});
  EXPECT_EQ(activeSeatType, 0);
  EXPECT_EQ(RowsShown(), 0);
  EXPECT_FLOAT_EQ(Height(), 270);
  AdvanceSeconds(0.25);
  EXPECT_FLOAT_EQ(view.passengerPanel->alpha, 0);
}

TEST_F(PassengerPanelTest, TheRowHolderHeightFollowsTheRowsShown) {
  const std::array<std::int32_t, 5> counts[] = {
      {0, 0, 0, 0, 3}, {1, 1, 0, 0, 0}, {1, 1, 1, 0, 0}, {1, 1, 1, 1, 0}, {1, 1, 1, 1, 1}};
  const float heights[] = {125, 210, 270, 345, 425};
  // Case i has i + 1 colours above zero. The first has three orange passengers but one row, since
  // colours are counted and not passengers.
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i + 1);
    UpdatePassengerPanel(view, counts[i]);
    EXPECT_EQ(activeSeatType, i + 1);
    EXPECT_FLOAT_EQ(Height(), heights[i]);
  }
  // Going down again shrinks it.
  UpdatePassengerPanel(view, {0, 2, 0, 0, 0});
  EXPECT_EQ(activeSeatType, 1);
  EXPECT_FLOAT_EQ(Height(), 125);
}

}  // namespace
