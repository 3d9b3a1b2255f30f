/*
 * Feeds BuildUi two tables it must reject and one it must accept, then checks text, parent and
 * lookup errors on the result.
 */
#include "engine/ui/ui_table.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/testing/engine_test.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace {

class UiTableTest : public engine::testing::EngineTest {};

TEST_F(UiTableTest, UiTableRejectsLayoutMistakes) {
  auto& canvas = Create("Canvas");
  canvas.AddComponent<engine::Canvas>();
  // No row is called Missing, so the parent lookup throws.
  const engine::UiElement orphan[] = {
      {"Label", "Missing", engine::UiWidget::Label, {0.5f, 0.5f}, {0, 0}, {10, 10}}};
  EXPECT_THROW(engine::BuildUi(canvas, orphan), std::logic_error);
  // The first A is built and the second is refused. Names are tracked per BuildUi call, so earlier
  // calls on this canvas do not matter.
  const engine::UiElement twice[] = {{"A", "", engine::UiWidget::Image, {0.5f, 0.5f}, {0, 0}, {10, 10}},
                                     {"A", "", engine::UiWidget::Image, {0.5f, 0.5f}, {0, 0}, {10, 10}}};
  EXPECT_THROW(engine::BuildUi(canvas, twice), std::logic_error);

  const engine::UiElement ok[] = {
      {"Panel", "", engine::UiWidget::Panel, {0, 1}, {100, -50}, {200, 100}},
      {"Caption", "Panel", engine::UiWidget::Label, {0.5f, 0.5f}, {0, 0}, {200, 100}, "Hi"}};
  auto ui = engine::BuildUi(canvas, ok);
  EXPECT_EQ(ui.Get<engine::Text>("Caption").text, "Hi");
  EXPECT_EQ(&ui["Caption"].transform().parent()->gameObject(), &ui["Panel"]);
  // Caption exists but holds a Text, so this tests the missing component rather than a missing
  // name.
  EXPECT_THROW(ui.Get<engine::Slider>("Caption"), std::logic_error);
}

}  // namespace
