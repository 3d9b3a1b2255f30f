#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/world/dragable.h"
#include "game/world/item_yeri.h"

namespace Vantor {
namespace {

using engine::Vector2;

// A 1080 x 1920 canvas on the default 540 x 960 screen (half a pixel per canvas unit), a "P" and
// a "C" slot, and home markers; positions in canvas units from the canvas centre.
class DragDropTest : public engine::testing::EngineTest {
 protected:
  DragDropTest() {
    canvasObject = &Create("Canvas");
    canvas = &canvasObject->AddComponent<engine::Canvas>();
    pHome = &Element("PHome", {-400, -600}, false);
    cHome = &Element("CHome", {400, -600}, false);
    pSlotHome = &Element("PSlotHome", {-400, -300}, false);
    cSlotHome = &Element("CSlotHome", {400, -300}, false);
    slotP = &Slot("SlotP", "P", {-300, 500});
    slotC = &Slot("SlotC", "C", {300, 500});
  }

  engine::GameObject& Element(const std::string& name, Vector2 at, bool image = true) {
    auto& obj = Create(name, &canvasObject->transform());
    auto& rt = obj.AddComponent<engine::RectTransform>();
    rt.SetSizeDelta({200, 200});
    rt.SetAnchoredPosition(at);
    if (image) obj.AddComponent<engine::Image>();
    return obj;
  }
  ItemYeri& Slot(const std::string& name, const std::string& tag, Vector2 at) {
    auto& obj = Element(name, at);
    obj.SetTag(tag);
    auto& slot = obj.AddComponent<ItemYeri>();
    slot.pTransform = &pSlotHome->transform();
    slot.cTransform = &cSlotHome->transform();
    return slot;
  }
  Dragable& Item(const std::string& tag, Vector2 at) {
    auto& obj = Element("Item" + tag, at);
    obj.SetTag(tag);
    auto& item = obj.AddComponent<Dragable>();
    item.canvas = canvas;
    item.pPosition = &pHome->transform();
    item.cPosition = &cHome->transform();
    return item;
  }
  static Vector2 Screen(Vector2 canvasUnits) { return Vector2{270, 480} + canvasUnits * 0.5f; }
  // Presses on from, moves in steps to to (one frame each), releases there.
  void DragTo(Vector2 from, Vector2 to, int steps = 4) {
    auto& es = engine::EventSystem::current();
    es.InjectPointer(0, Screen(from), true);
    Frame();
    for (int i = 1; i <= steps; ++i) {
      es.InjectPointer(0, Screen(from + (to - from) * (static_cast<float>(i) / steps)), true);
      Frame();
    }
    es.InjectPointer(0, Screen(to), false);
    Frame();
  }
  static Vector2 At(engine::GameObject& obj) { return engine::RectTransform::Of(obj).anchoredPosition(); }

  engine::GameObject* canvasObject;
  engine::Canvas* canvas;
  engine::GameObject *pHome, *cHome, *pSlotHome, *cSlotHome;
  ItemYeri *slotP, *slotC;
};

void ExpectNear(Vector2 a, Vector2 b) {
  EXPECT_NEAR(a.x, b.x, 0.01f);
  EXPECT_NEAR(a.y, b.y, 0.01f);
}

TEST_F(DragDropTest, AnItemDroppedByTagIsConsumedOnItsOwnSlotAndReturnsHomeElsewhere) {
  struct Case {
    const char* tag;
    Vector2 dropAt;
    bool consumed;
    Vector2 endsAt;
  };
  const Case cases[] = {
      {"P", {-300, 500}, true, {}},            // on the "P" slot: gone
      {"P", {300, 500}, false, {-400, -600}},  // on the "C" slot: back to the "P" home
      {"C", {-300, 500}, false, {400, -600}},  // on the "P" slot: back to the "C" home
      {"C", {300, 500}, true, {}},
      {"P", {0, 0}, false, {-400, -600}},      // on no slot
      {"X", {-300, 500}, false, {-300, 500}},  // another tag stays where it was dropped
      {"X", {0, 100}, false, {0, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " dropped at " + std::to_string(c.dropAt.x) + "," +
                 std::to_string(c.dropAt.y));
    Dragable& item = Item(c.tag, {0, -200});
    engine::Ref<engine::GameObject> obj = &item.gameObject();
    DragTo({0, -200}, c.dropAt);  // a consumed item is destroyed at the end of the release frame
    if (c.consumed) {
      EXPECT_FALSE(obj);
      EXPECT_EQ(log().Count("Yok olucak"), 1);
      ASSERT_GE(log().lines().size(), 2u);
      EXPECT_EQ(log().lines().end()[-2].text, "Sürükleme Bitti");
      EXPECT_EQ(log().lines().back().text, "Yok olucak");
    } else {
      ASSERT_TRUE(obj);
      EXPECT_FALSE(item.sepette);
      ExpectNear(At(*obj), c.endsAt);
      auto* group = obj->GetComponent<engine::CanvasGroup>();
      EXPECT_EQ(group->alpha, 1.0f);
      EXPECT_TRUE(group->blocksRaycasts);
      EXPECT_EQ(log().Count("Yok olucak"), 0);
      engine::Destroy(obj.get());
      Frame();
    }
    log().Clear();
  }
}

TEST_F(DragDropTest, DraggingLogsEachStepFollowsThePointerInCanvasUnitsAndLetsRaysThrough) {
  Dragable& item = Item("P", {0, -200});
  auto& es = engine::EventSystem::current();
  es.InjectPointer(0, Screen({0, -200}), true);
  Frame();
  es.InjectPointer(0, Screen({100, -100}), true);  // 50 pixels right and up
  Frame();
  auto* group = item.GetComponent<engine::CanvasGroup>();
  EXPECT_FLOAT_EQ(group->alpha, 0.6f);
  EXPECT_FALSE(group->blocksRaycasts);
  // Dragged by the pointer's movement over the scale factor (0.5): the item keeps up with it.
  ExpectNear(At(item.gameObject()), {100, -100});
  es.InjectPointer(0, Screen({300, 500}), true);
  Frame();
  es.InjectPointer(0, Screen({300, 500}), false);  // on the "C" slot
  Frame();

  std::vector<std::string> lines;
  for (auto& l : log().lines()) lines.push_back(l.text);
  const std::vector<std::string> expected = {"Mouse ItemP objesinin üzerinde", "Sürüklemeye Başla",
                                             "Sürükleniyor", "Sürükleniyor", "Sürükleme Bitti"};
  EXPECT_EQ(lines, expected);
  ExpectNear(At(item.gameObject()), {-400, -600});
}

TEST_F(DragDropTest, AWrongSlotSendsTheItemToItsOwnSlotHomeUntilTheEndOfDragSendsItHome) {
  // The drop runs before the end of the drag: a "P" dropped on the "C" slot first goes to the
  // slot's "P" place, then the end of the drag takes it to the item's own "P" home.
  Dragable& item = Item("P", {0, -200});
  item.pPosition = nullptr;  // no home of its own: it stays where the slot sent it
  DragTo({0, -200}, {300, 500});
  ExpectNear(At(item.gameObject()), {-400, -300});
  EXPECT_FALSE(item.sepette);
}

}  // namespace
}  // namespace Vantor
